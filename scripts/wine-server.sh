#!/bin/sh
# The Wine prefix the Windows suites run in, and a wineserver kept running for them so that
# each suite starts fast.
#
#   wine-server.sh prefix   makes the prefix WINEPREFIX where it is missing or stale
#   wine-server.sh start    the same, and starts a persistent wineserver on it
#   wine-server.sh stop     stops that wineserver
#
# CTest's fixture wine (tests/CMakeLists.txt) runs start and stop around the suites, on the
# X server of the fixture x_server; the prefix stays in the build folder from one run to the
# next. scripts/test.sh makes it beforehand, beside the builds.
set -eu
: "${WINEPREFIX:?set WINEPREFIX to the build folder's Wine prefix}"
export WINEPREFIX WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}"
# An English, Western system whatever this machine's locale: the suites compare the system's
# messages and decode in its ANSI code page, windows-1252.
export LC_ALL=C.UTF-8
stamp="$WINEPREFIX/zorvane-prefix"

# What the prefix was made by: this Wine and this script. Another version of either makes
# it stale: Wine would otherwise update it at the first suite's start, in the suite's time.
made_by() {
  printf '%s\n%s\n' "$(wine --version)" "$(cksum <"$0")"
}

make_prefix() {
  # A server that an interrupted run left behind would still hold the old prefix.
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  # No dialog offers Mono or Gecko.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
  # Windows shown on the X server as they are: with no window manager running (Xvfb), Wine
  # would wait two seconds for one each time a window is hidden or destroyed.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  # Japanese as a system with Japanese fonts shows it, whatever else this machine has: the IPA
  # fonts (scripts/setup.sh) in the prefix, and Uniscribe falling back on them for kana and
  # ideographs (the values name the scripts by their tags, kana and hani).
  for font in /usr/share/fonts/opentype/ipafont-mincho/ipam.ttf /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf; do
    ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
  done
  for script in 616e616b 696e6168; do
    wine reg add 'HKCU\Software\Wine\Uniscribe\Fallback' /v "$script" /d IPAMincho /f >/dev/null 2>&1
  done
  wineserver --wait
  [ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
  made_by >"$stamp"
}

prefix() {
  if [ -f "$WINEPREFIX/system.reg" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$(made_by)" ]; then
    echo "Wine prefix $WINEPREFIX kept"
  else
    make_prefix
    echo "Wine prefix $WINEPREFIX made"
  fi
}

case "${1:-}" in
  prefix)
    prefix
    ;;
  start)
    prefix
    # Persistent until stopped, or for a minute after its last program where a run is
    # interrupted before the stop. Its output goes nowhere, so that CTest does not wait for it.
    wineserver -p60 </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: wine-server.sh prefix|start|stop" >&2
    exit 2
    ;;
esac
