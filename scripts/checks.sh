#!/bin/sh
# The checks beside the suites: the code's format, clang-tidy on the program's sources and
# suites in both builds (bug-prone and performance groups, the static analyser on the sources
# only, from the .clang-tidy files), and a short run of the text decoding's fuzzer.
#
#   sh scripts/checks.sh [format|tidy-linux|tidy-windows|fuzz]...   all four when none is named
#
# tidy-linux reads the test build's compile database (build-test), tidy-windows the cross
# build's (build-windows-test); each configures its build where it is not yet. clang-tidy
# reads every file; with ZORVANE_TIDY=changed only the sources that differ from the branch
# main (committed or not) and those that include a header that does, for a quicker look
# before a commit. scripts/test.sh runs the four beside the builds and suites.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=${ZORVANE_JOBS:-$(nproc)}

configured() { # preset folder
  [ -f "$2/build.ninja" ] || cmake --preset "$1" >/dev/null
}

format() {
  echo "== Format"
  # From the folders, not from git: a source archive has no history, and an empty list is a
  # fault, not a pass.
  files=$(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
  [ -n "$files" ] || { echo "no sources found to check the format of" >&2; exit 1; }
  # shellcheck disable=SC2086
  clang-format --dry-run --Werror $files
  echo "$(printf '%s\n' "$files" | wc -l) files formatted as .clang-format says"
}

# The sources to read, as a regular expression over the compile database's files: those
# under the folders given but the one left out, or with ZORVANE_TIDY=changed those of them
# that changed.
tidy_files() { # folders-regex [left-out]
  if [ "${ZORVANE_TIDY:-all}" != changed ]; then
    echo "^$top/${2:+(?!$(printf '%s' "$2" | sed 's/[.+]/\\&/g')\$)}($1)/"
    return
  fi
  base=$(git merge-base HEAD main)
  changed=$( (git diff --name-only "$base"; git ls-files --others --exclude-standard) | sort -u)
  sources=$(printf '%s\n' "$changed" | grep -E '\.cpp$' || true)
  # A changed header stands for the files that include it, and a header among those for the
  # files that include that one in turn.
  headers=$(printf '%s\n' "$changed" | grep -E '\.h$' || true)
  seen=""
  while [ -n "$headers" ]; do
    seen="$seen $headers"
    includers=$(for header in $headers; do
      grep -rlF "#include \"$(basename "$header")\"" src tests bench fuzz --include='*.cpp' --include='*.h' || true
    done | sort -u)
    sources="$sources
$(printf '%s\n' "$includers" | grep -E '\.cpp$' || true)"
    headers=$(for header in $(printf '%s\n' "$includers" | grep -E '\.h$'); do
      case " $seen " in *" $header "*) ;; *) echo "$header" ;; esac
    done)
  done
  sources=$(printf '%s\n' "$sources" | grep -E '\.cpp$' | sort -u | sed 's/[.+]/\\&/g' | paste -sd '|' -)
  echo "^$top/(${sources:-nothing-changed})\$"
}

# run-clang-tidy over the files of $2 (a regular expression), with the further arguments;
# its findings, or its whole log when it fails without one. clang-tidy 22, which leaves the
# system's headers out when it matches, reads a file in half the time clang-tidy 14 takes;
# the .clang-tidy files name the checks 14 had. It reads the build's commands with
# precompiled headers of its own clang's (scripts/tidy-database.py), in half the time the
# headers themselves take. Its clang counts doctest's __COUNTER__ as an extension under
# -Wpedantic, which the builds' compilers do not.
tidy() { # name files-regex build arguments...
  name=$1 files=$2 build=$3
  shift 3
  log="$build/clang-tidy.log"
  python3 scripts/tidy-database.py "$build" "$jobs" "$@"
  # Each file in a job slot of scripts/test.sh's, where it runs.
  printf '#!/bin/sh\nexec sh "%s/scripts/job-slot.sh" "%s" "$@"\n' "$top" "$(command -v clang-tidy-22)" >"$build/tidy/clang-tidy"
  chmod +x "$build/tidy/clang-tidy"
  if ! run-clang-tidy-22 -clang-tidy-binary "$build/tidy/clang-tidy" -quiet -j "$jobs" -p "$build/tidy" \
    -extra-arg=-Wno-c2y-extensions "$@" "$files" >"$log" 2>&1; then
    findings=$(grep -E "(warning|error):" "$log" | sort -u || true)
    if [ -n "$findings" ]; then printf '%s\n' "$findings"; else tail -n 30 "$log"; fi
    echo "clang-tidy finds fault with $name (the whole log: $log)" >&2
    exit 1
  fi
  echo "clang-tidy finds nothing in $name"
}

# The headers that Qt's code generators make for the test build, which its sources include;
# scripts/test.sh has built it before (ZORVANE_GENERATED=1), and packs it meanwhile.
generated_headers() {
  configured test build-test
  # shellcheck disable=SC2046
  ninja -C build-test -j "$jobs" $(ninja -C build-test -t targets all | sed -n 's/^\([^:]*_autogen\): .*/\1/p') >/dev/null
}

tidy_linux() {
  echo "== clang-tidy: the core, the Qt layer and their suites"
  [ "${ZORVANE_GENERATED:-}" = 1 ] || generated_headers
  # Qt's generated files are not ours, nor is doctest's runner (tests/core/main.cpp).
  tidy "the core and the Qt layer" "$(tidy_files 'src/(core|qt)|tests/(core|qt)' tests/core/main.cpp)" build-test
}

tidy_windows() {
  echo "== clang-tidy: the Win32 layer and its suites"
  configured windows-test build-windows-test
  # Clang for the mingw-w64 target, on the cross compiler's own C++ headers (clang does not
  # find them by itself).
  cross=$(sed -n 's/^ *"command": "\([^ ]*g++[^ ]*\) .*/\1/p' build-windows-test/compile_commands.json | head -n 1)
  set --
  for dir in $("$cross" -xc++ -E -v /dev/null 2>&1 | sed -n '/#include <...> search starts here/,/End of search/p' | grep 'include/c++'); do
    set -- "$@" "-extra-arg=-isystem$dir"
  done
  tidy "the Win32 layer" "$(tidy_files '(src|tests)/win32')" build-windows-test \
    -extra-arg=--target=x86_64-w64-mingw32 "$@"
}

fuzz() {
  echo "== Fuzzing the text decoding (a smoke run)"
  mkdir -p build-fuzz
  sh fuzz/run.sh 20000 "$top/build-fuzz" >build-fuzz/fuzz.log 2>&1 || {
    tail -n 30 build-fuzz/fuzz.log
    exit 1
  }
  tail -n 1 build-fuzz/fuzz.log
}

[ $# -gt 0 ] || set -- format tidy-linux tidy-windows fuzz
for check in "$@"; do
  case $check in
    format) format ;;
    tidy-linux) tidy_linux ;;
    tidy-windows) tidy_windows ;;
    fuzz) fuzz ;;
    *) echo "usage: checks.sh [format|tidy-linux|tidy-windows|fuzz]..." >&2; exit 2 ;;
  esac
done
