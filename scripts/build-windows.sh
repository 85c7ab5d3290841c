#!/bin/sh
# Cross-builds the Windows program with mingw-w64: one static build-windows/zorvane.exe
# that needs no file beside it.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/setup.sh" windows
cd "$top"
cmake --preset windows >/dev/null
cmake --build --preset windows
echo "Built $top/build-windows/zorvane.exe"
