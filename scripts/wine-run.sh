#!/bin/sh
# Runs a Windows program under Wine with the exit code it ends with: the emulator through
# which CTest runs the Windows suites. The Wine prefix lives in the build folder
# (WINEPREFIX, set by scripts/test.sh) and is made on first use.
set -eu
: "${WINEPREFIX:?set WINEPREFIX to the build folder's Wine prefix}"
export WINEPREFIX WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1
  wineserver --wait
fi
exec wine "$@"
