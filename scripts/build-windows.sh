#!/bin/sh
# Cross-builds the Windows program with mingw-w64: one static build-windows/zorvane.exe
# that needs no file beside it.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/setup.sh" windows
cd "$top"
cmake --preset windows >/dev/null
cmake --build --preset windows
[ -f "$top/build-windows/zorvane.exe" ] || { echo "The build made no build-windows/zorvane.exe" >&2; exit 1; }
echo "Built $top/build-windows/zorvane.exe"
