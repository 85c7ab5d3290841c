#!/bin/sh
# Runs a Windows program under Wine with the exit code it ends with: the emulator through
# which CTest runs the Windows suites, in the build folder's Wine prefix (WINEPREFIX), which
# scripts/wine-server.sh makes (CTest's fixture wine runs it first).
set -eu
: "${WINEPREFIX:?set WINEPREFIX to the build folder's Wine prefix}"
[ -f "$WINEPREFIX/system.reg" ] || {
  echo "no Wine prefix in $WINEPREFIX: scripts/wine-server.sh start makes it" >&2
  exit 1
}
export WINEPREFIX WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}"
# An English, Western system whatever this machine's locale: the suites compare the
# system's messages and decode in its ANSI code page, windows-1252.
export LC_ALL=C.UTF-8

# The first program to start also starts Wine's services, which live on with a persistent
# wineserver and keep the output they were given. Given CTest's pipe they would keep CTest
# waiting for its end; given a file they keep nobody waiting.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
wine "$@" </dev/null >"$output" 2>&1 || status=$?
cat "$output"
exit "$status"
