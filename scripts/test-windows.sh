#!/bin/sh
# Cross-builds the Windows program with its suites and runs them under Wine; part of
# scripts/test.sh, and runnable on its own once scripts/setup.sh all has run.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

# The cross build's suites under Wine: one Xvfb and one Wine prefix for the whole run, the
# prefix made afresh in the build folder, a persistent wineserver so that each suite starts
# fast. Both are stopped however the run ends.
echo "== Windows suites under Wine"
windows_build="$top/build-windows-test"
export WINEPREFIX="$windows_build/wineprefix" WINEARCH=win64 WINEDEBUG=-all LC_ALL=C.UTF-8
display_file=$(mktemp)
xvfb_pid=""
stop_windows() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$display_file"
}
trap stop_windows EXIT
trap 'exit 1' INT TERM

(cd "$top" && cmake --preset windows-test >/dev/null && cmake --build --preset windows-test -j "$jobs")

# Xvfb picks a free display itself and names it once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
while [ ! -s "$display_file" ]; do
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(cat "$display_file")"

# A server that an interrupted run left behind would still hold the old prefix.
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
sh "$top/scripts/wine-run.sh" cmd /c exit 0
wineserver --wait
wineserver -p >/dev/null 2>&1 </dev/null
(cd "$windows_build" && ctest --output-on-failure -j "$jobs")

