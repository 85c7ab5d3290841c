#!/bin/sh
# Runs a Windows program under Wine with the exit code it ends with: the emulator through
# which CTest runs the Windows suites. The Wine prefix lives in the build folder
# (WINEPREFIX, set by scripts/test.sh) and is made on first use.
set -eu
: "${WINEPREFIX:?set WINEPREFIX to the build folder's Wine prefix}"
export WINEPREFIX WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}"
# An English, Western system whatever this machine's locale: the suites compare the
# system's messages and decode in its ANSI code page, windows-1252.
export LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Once, however many suites start at the same time; no dialog offers Mono or Gecko.
  mkdir -p "$(dirname "$WINEPREFIX")"
  flock "$WINEPREFIX.lock" sh -c '
    [ -f "$WINEPREFIX/system.reg" ] && exit 0
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
    # Windows shown on the X server as they are: with no window manager running (Xvfb),
    # Wine would wait two seconds for one each time a window is hidden or destroyed.
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
    # Japanese as a system with Japanese fonts shows it, whatever else this machine has:
    # the IPA fonts (scripts/setup.sh) in the prefix, and Uniscribe falling back on them for
    # kana and ideographs (the values name the scripts by their tags, kana and hani).
    for font in /usr/share/fonts/opentype/ipafont-mincho/ipam.ttf /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf; do
      ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
    done
    for script in 616e616b 696e6168; do
      wine reg add "HKCU\\Software\\Wine\\Uniscribe\\Fallback" /v $script /d IPAMincho /f >/dev/null 2>&1
    done
    wineserver --wait'
fi

# The first program to start also starts Wine's services, which live on with a persistent
# wineserver and keep the output they were given. Given CTest's pipe they would keep CTest
# waiting for its end; given a file they keep nobody waiting.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
wine "$@" </dev/null >"$output" 2>&1 || status=$?
cat "$output"
exit "$status"
