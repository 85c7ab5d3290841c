#!/bin/sh
# The checks beside the suites: the code's format, clang-tidy on the program's sources
# (bug-prone, performance and static-analyser groups, from .clang-tidy), and a short run of
# the text decoding's fuzzer. Needs the test build's compile database (build-test).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

echo "== Format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== clang-tidy"
# The sources of the core and the Qt layer and the core's suites, as the test build compiles
# them; Qt's generated files are not ours.
run-clang-tidy -quiet -p build-test "^$top/(src/(core|qt)|tests/core)/" >build-test/clang-tidy.log 2>&1 || {
  grep -E "(warning|error):" build-test/clang-tidy.log | sort -u
  exit 1
}

echo "== Fuzzing the text decoding (a smoke run)"
sh fuzz/run.sh 20000 "$top/build-fuzz" >build-test/fuzz.log 2>&1 || {
  tail -n 30 build-test/fuzz.log
  exit 1
}
tail -n 1 build-test/fuzz.log
