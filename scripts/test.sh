#!/bin/sh
# Builds Zorvane with warnings as errors and runs every suite: the Qt build's, then again
# under AddressSanitizer and UndefinedBehaviorSanitizer, the format and clang-tidy checks
# and a short fuzzing run, then the Windows cross build's suites under Wine, then makes the
# release files and checks them. Fails on any failure.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/setup.sh" all
jobs=$(nproc)
cd "$top"

run_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  QT_QPA_PLATFORM=offscreen ctest --preset "$1" -j "$jobs"
}

echo "== Tests"
run_preset test
echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_preset sanitize
sh "$top/scripts/checks.sh"

sh "$top/scripts/test-windows.sh"

echo "== Release files"
sh "$top/scripts/package.sh"
sh "$top/tests/package/check-package.sh"
