#!/bin/sh
# Builds Zorvane and starts it.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/setup.sh"
cd "$top"
cmake --preset release >/dev/null
cmake --build --preset release
program="$top/build/src/qt/zorvane"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting Zorvane on a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$program"
fi
exec "$program"
