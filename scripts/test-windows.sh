#!/bin/sh
# Cross-builds the Windows program with its suites and runs them under Wine, on an X server
# and in a Wine prefix of the build's own (CTest's fixtures x_server and wine); runnable on
# its own once scripts/setup.sh all has run. scripts/test.sh runs the same as two stages.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ZORVANE_JOBS:-$(nproc)}
cd "$top"
echo "== Windows suites under Wine"
[ -f build-windows-test/build.ninja ] || cmake --preset windows-test >/dev/null
cmake --build --preset windows-test -j "$jobs"
ctest --preset windows-test -j "$jobs"
