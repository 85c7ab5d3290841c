#!/bin/sh
# Takes the README's pictures of both builds at start-up on an X server (x-server.sh):
# docs/screenshot.png (the Qt build), docs/screenshot-windows.png (zorvane.exe under Wine)
# and docs/screenshots.png, the two side by side. Needs the release and Windows builds
# (scripts/run.sh, scripts/build-windows.sh), Xvfb, Wine, xdotool and ImageMagick.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/docs"
work=$(mktemp -d)
x_server="$work/x-server"
trap 'sh "$top/scripts/x-server.sh" stop "$x_server"; rm -rf "$work"' EXIT
sh "$top/scripts/x-server.sh" start "$x_server" >/dev/null
DISPLAY=$(sh "$top/scripts/x-server.sh" display "$x_server")
export DISPLAY XDG_CONFIG_HOME="$work/config"

# The window called Zorvane, once it has been on the screen a moment.
shoot() {
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Zorvane$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "no Zorvane window" >&2; exit 1; }
  sleep 2
  import -window "$window" "$1"
}

"$top/build/src/qt/zorvane" &
program=$!
shoot "$out/screenshot.png"
kill $program

export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1
# Wine has no Times New Roman; the face with its metrics stands in, as on Linux.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /d 'Liberation Serif' /f >/dev/null 2>&1
wineserver --wait
wine "$top/build-windows/zorvane.exe" &
program=$!
shoot "$work/windows.png"
kill $program
wineserver -k || true

# Wine draws the frame itself; keep the client area, as the Qt picture does.
convert "$work/windows.png" -gravity south -crop 574x399+0+0 +repage "$out/screenshot-windows.png"
convert "$out/screenshot.png" -background white -gravity west -splice 0x0 \
  \( -size 16x399 xc:white \) "$out/screenshot-windows.png" +append "$out/screenshots.png"
