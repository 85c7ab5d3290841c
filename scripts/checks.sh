#!/bin/sh
# The checks beside the suites: the code's format, clang-tidy on the program's sources and
# suites in both builds (bug-prone and performance groups, the static analyser on the sources
# only, from the .clang-tidy files), and a short run of the text decoding's fuzzer. Needs the
# test build's compile database (build-test); configures the cross build for its own
# (build-windows-test).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

echo "== Format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== clang-tidy"
jobs=$(nproc)
# The core, the Qt layer and their suites, as the test build compiles them; Qt's generated
# files are not ours.
run-clang-tidy -quiet -j "$jobs" -p build-test "^$top/(src/(core|qt)|tests/(core|qt))/" >build-test/clang-tidy.log 2>&1 || {
  grep -E "(warning|error):" build-test/clang-tidy.log | sort -u
  exit 1
}

# The Win32 layer and its suites, as the cross build compiles them: clang for the mingw-w64
# target, on the cross compiler's own C++ headers (clang does not find them by itself).
cmake --preset windows-test >/dev/null
cross=$(sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p' build-windows-test/compile_commands.json | head -n 1)
set --
for dir in $("$cross" -xc++ -E -v /dev/null 2>&1 | sed -n '/#include <...> search starts here/,/End of search/p' | grep 'include/c++'); do
  set -- "$@" "-extra-arg=-isystem$dir"
done
run-clang-tidy -quiet -j "$jobs" -p build-windows-test -extra-arg=--target=x86_64-w64-mingw32 "$@" \
  "^$top/(src|tests)/win32/" >build-test/clang-tidy-win32.log 2>&1 || {
  grep -E "(warning|error):" build-test/clang-tidy-win32.log | sort -u
  exit 1
}

echo "== Fuzzing the text decoding (a smoke run)"
sh fuzz/run.sh 20000 "$top/build-fuzz" >build-test/fuzz.log 2>&1 || {
  tail -n 30 build-test/fuzz.log
  exit 1
}
tail -n 1 build-test/fuzz.log
