#!/bin/sh
# Checks the release files that scripts/package.sh leaves in dist/, installing nothing into
# the machine: that their programs are the ones the suites ran (build-test's and
# build-windows-test's, stripped as CPack strips them); the Debian package's files (what the
# install rules install, checked by the suite tst_install, and the two files of a Debian
# package's documentation), its fields and lintian's verdict; that its desktop entry and
# metainfo are the files the suites validated; its manual page; its program starting on an X
# server from the desktop entry's command, with the entry's window class; and the Windows
# zip's contents. Part of scripts/test.sh.
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
linux_build="$top/build-test"
windows_build="$top/build-windows-test"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux_build/CMakeCache.txt")
[ -n "$version" ] || { echo "No version in build-test/CMakeCache.txt: run scripts/package.sh first" >&2; exit 1; }
deb="$top/dist/zorvane_${version}_amd64.deb"
zip="$top/dist/zorvane-${version}-win64.zip"
app_id=org.tavrik.Zorvane

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

failed=""
fail() {
  echo "FAIL: $*" >&2
  failed=yes
}
# Compares two texts and shows how they differ.
same() { # what expected actual
  [ "$2" = "$3" ] && return 0
  fail "$1 differs from the expected"
  printf '%s\n' "$2" >"$work/expected"
  printf '%s\n' "$3" >"$work/actual"
  diff -u "$work/expected" "$work/actual" | sed 's/^/    /' >&2 || true
}
field() { dpkg-deb -f "$deb" "$1"; }
# Whether the package's Depends names a package, with or without a version or alternatives.
depends_on() { field Depends | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' | grep -Fxq "$1"; }

echo "== The Debian package $(basename "$deb")"
[ -f "$deb" ] || { echo "FAIL: no $deb" >&2; exit 1; }

# The files, and nothing else: what the install rules install (the suite tst_install checks
# those), under /usr, and the two files of the package's documentation that Debian asks for.
# All belong to root, the program alone is executable.
cmake --install "$linux_build" --prefix "$work/installed" >/dev/null
listing=$(dpkg-deb -c "$deb")
same "the package's files" "$( (cd "$work/installed" && find . -type f | sed 's|^\./|./usr/|'
  printf '%s\n' ./usr/share/doc/zorvane/changelog.gz ./usr/share/doc/zorvane/copyright) | sort)" \
  "$(printf '%s\n' "$listing" | awk '$1 !~ /^d/ {print $6}' | sort)"
same "owners and modes" "" "$(printf '%s\n' "$listing" | awk '
  $2 != "root/root" { print $6 ": owner " $2 }
  $1 ~ /^d/ && $1 != "drwxr-xr-x" { print $6 ": mode " $1 }
  $1 ~ /^-/ && $6 == "./usr/bin/zorvane" && $1 != "-rwxr-xr-x" { print $6 ": mode " $1 }
  $1 ~ /^-/ && $6 != "./usr/bin/zorvane" && $1 != "-rw-r--r--" { print $6 ": mode " $1 }')"

# The fields a package manager shows; the version is the CMake project's.
for row in "Package=zorvane" "Version=$version" "Architecture=amd64" "Section=education" "Priority=optional"; do
  name=${row%%=*}
  same "the field $name" "${row#*=}" "$(field "$name")"
done
field Maintainer | grep -Eq '^[^<>]+ <[^@<> ]+@[^@<> ]+>$' || fail "the maintainer is not a name with an address: $(field Maintainer)"
description=$(field Description)
synopsis=$(printf '%s\n' "$description" | head -n 1)
[ "${#synopsis}" -le 80 ] || fail "the description's first line is longer than 80 characters"
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "the description has no text below its first line"

# The program is the one the suites ran: the linker's build ID, a hash of what it linked,
# survives the strip and the install's rewriting of the run path.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/zorvane >"$work/zorvane"
build_id() { readelf -n "$1" | sed -n 's/^ *Build ID: //p'; }
tested_id=$(build_id "$linux_build/src/qt/zorvane")
[ -n "$tested_id" ] || fail "the tested program $linux_build/src/qt/zorvane has no build ID"
if [ "$(build_id "$work/zorvane")" = "$tested_id" ]; then
  echo "usr/bin/zorvane is the program the suites ran (build ID $tested_id)"
else
  fail "usr/bin/zorvane is not $linux_build/src/qt/zorvane, which the suites ran"
fi

# Depends comes from dpkg-shlibdeps: every library the program links is there by the package
# that holds it on this system.
depends=$(field Depends)
echo "Depends: $depends"
needed=$(readelf -d "$work/zorvane" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf names no library the program needs"
for library in $needed; do
  package=$(dpkg -S "*/x86_64-linux-gnu/$library" 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$package" ] || { fail "no package of this system holds $library"; continue; }
  depends_on "$package" || fail "the program needs $library of $package, which Depends does not name"
done
# Without Qt's Wayland platform, which Qt looks for only at run time, the program does not
# start on a desktop with no X server.
wayland=$(dpkg -S '*/qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | head -n 1 | cut -d: -f1)
[ -n "$wayland" ] || fail "no package of this system holds Qt's Wayland platform"
depends_on "$wayland" || fail "Depends does not name $wayland, which holds Qt's Wayland platform"

echo "== lintian"
# No error and no warning; the remarks it makes beside them are shown.
status=0
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian" || true
[ "$status" -eq 0 ] || fail "lintian finds errors or warnings, or cannot check the package (exit code $status)"

echo "== What the package carries for the desktop"
root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/$app_id.desktop"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
# The files the suites tst_desktop_entry and tst_metainfo validate.
cmp -s "$desktop" "$top/resources/$app_id.desktop" || fail "the desktop entry is not the one the suites validated"
cmp -s "$metainfo" "$linux_build/resources/$app_id.metainfo.xml" || fail "the metainfo is not the one the suites validated"

# The entry starts a program of the package, with the package's icon; the metainfo names both
# and its newest release is the package's version.
# Field codes such as %f stand for files given to it; none is given here.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ *%[a-zA-Z]//g')
program=${exec_line%% *}
case $program in
  /*) [ -x "$root$program" ] || fail "Exec names $program, which the package does not hold" ;;
  *) [ -x "$root/usr/bin/$program" ] || fail "Exec names $program, which is not in the package's /usr/bin" ;;
esac
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16x16 24x24 32x32 48x48; do
  [ -f "$root/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "no $size icon named $icon"
done
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
grep -q "<binary>$program</binary>" "$metainfo" || fail "the metainfo does not provide the binary $program"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
same "the metainfo's newest release" "$version" "$release"

# The manual page renders without a warning and says where the settings live.
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/zorvane.1.gz" 2>"$work/man-warnings") ||
  fail "man cannot render zorvane.1"
[ -s "$work/man-warnings" ] && fail "man warns: $(cat "$work/man-warnings")"
printf '%s\n' "$page" | grep -q '^NAME' || fail "the manual page has no NAME section"
printf '%s\n' "$page" | tr -d '\n ' | grep -q 'Tavrik/Zorvane.conf' || fail "the manual page does not name the settings file"

echo "== The package's program starts from the desktop entry on an X server"
# The Exec line as a launcher runs it, its program found on the path; the X server, never
# the test command's offscreen platform; settings in the scratch folder. The window's class
# is read while the window is up.
# shellcheck disable=SC2016
sh "$top/scripts/x-server.sh" run env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" PATH="$root/usr/bin:$PATH" \
  sh -c '
    $1 >"$2/program.log" 2>&1 &
    program=$!
    window=""
    for _ in $(seq 150); do
      kill -0 "$program" 2>/dev/null || break
      window=$(xdotool search --onlyvisible --name "^Zorvane\$" 2>/dev/null | head -n 1 || true)
      [ -n "$window" ] && break
      sleep 0.2
    done
    [ -n "$window" ] && xprop -id "$window" WM_CLASS >"$2/window-class"
    kill "$program" 2>/dev/null' - "$exec_line" "$work" || true
if [ -s "$work/window-class" ]; then
  echo "The window \"Zorvane\" is on the screen."
  # A desktop ties a window to its menu entry and icon by the class in the window's WM_CLASS,
  # the second of its two strings, as the entry's StartupWMClass names it.
  startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  window_class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' "$work/window-class")
  echo "The window's class is \"$window_class\"."
  same "the window's class (the desktop entry's StartupWMClass)" "$startup_class" "$window_class"
else
  fail "the program showed no window called Zorvane within 30 s: $(cat "$work/program.log")"
fi

echo "== The Windows zip $(basename "$zip")"
if [ -f "$zip" ]; then
  same "the zip's files" "README.txt
zorvane.exe" "$(unzip -Z1 "$zip" | sort)"
  unzip -q -d "$work/zip" "$zip"
  # The program is the one the suites' build made: stripped as CPack strips it, which stamps
  # it with the time of the strip (or SOURCE_DATE_EPOCH), it is the same file. The stamp is
  # the PE header's, 8 bytes into it; the header's place is at 0x3c.
  packed="$work/zip/zorvane.exe"
  header=$(od -An -tu4 -j60 -N4 "$packed" | tr -d ' ')
  stamp=$(od -An -tu4 -j$((header + 8)) -N4 "$packed" | tr -d ' ')
  SOURCE_DATE_EPOCH=$stamp x86_64-w64-mingw32-strip -o "$work/tested.exe" "$windows_build/zorvane.exe"
  if cmp -s "$work/tested.exe" "$packed"; then
    echo "zorvane.exe is the program the suites' build made ($(sha256sum <"$packed" | cut -c1-16))"
  else
    fail "zorvane.exe is not $windows_build/zorvane.exe, stripped"
  fi
  # The program runs alone: it needs no DLL that Windows does not have.
  cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DFILES="$work/zip/zorvane.exe" \
    -P "$top/tests/win32/check-imports.cmake" >/dev/null || fail "zorvane.exe needs a DLL that Windows lacks"
  x86_64-w64-mingw32-objdump -f "$work/zip/zorvane.exe" | grep -q 'file format pei-x86-64' ||
    fail "zorvane.exe is not a 64-bit Windows program"
  readme="$work/zip/README.txt"
  [ "$(grep -c "$(printf '\r')\$" "$readme")" -eq "$(wc -l <"$readme")" ] ||
    fail "README.txt has lines that do not end in CR LF"
  head -n 1 "$readme" | grep -q "^Zorvane $version " || fail "README.txt does not begin with the name and version"
  grep -q 'HKEY_CURRENT_USER\\Tavrik\\Zorvane' "$readme" || fail "README.txt does not name the settings' registry key"
else
  fail "no $zip"
fi

if [ -n "$failed" ]; then
  echo "The release files are not as they should be." >&2
  exit 1
fi
echo "The release files are as they should be."
