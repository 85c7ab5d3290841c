#!/bin/sh
# Builds Zorvane and starts it.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target zorvane
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting Zorvane on a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$top/build/src/ui/zorvane"
fi
exec "$top/build/src/ui/zorvane"
