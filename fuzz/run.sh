#!/bin/sh
# Builds the libFuzzer target for the text decoding with clang and runs it.
#
#   sh fuzz/run.sh [RUNS] [BUILD_DIR]
#
# RUNS defaults to 1000000, BUILD_DIR to build-fuzz. Needs clang and libclang-rt-14-dev
# (libFuzzer and the sanitizer runtimes) besides Qt 6's development files and pkg-config.
# Inputs that find something new are kept in BUILD_DIR/corpus, so later runs start from
# them; a failing input is written to BUILD_DIR as crash-*.
set -eu

runs=${1:-1000000}
root=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-$root/build-fuzz}
mkdir -p "$out/corpus"

# Taken first, so that a missing pkg-config or Qt stops the script here.
qt_cflags=$(pkg-config --cflags Qt6Core)
qt_libs=$(pkg-config --libs Qt6Core)
# shellcheck disable=SC2086
${CXX:-clang++} -std=c++20 -g -O1 -fPIC \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
    -I"$root/src/core" -I"$root/src/core/text" $qt_cflags \
    "$root/fuzz/fuzz_decodetext.cpp" "$root/src/core/text/TextDecoding.cpp" "$root/src/core/text/LayoutCost.cpp" \
    "$root/src/core/Failure.cpp" "$root/src/core/Unicode.cpp" \
    $qt_libs -o "$out/fuzz_decodetext"

seed() { printf "$2" > "$out/corpus/seed-$1"; }
seed utf8-mark '\357\273\277Za\305\274\303\263\305\202\304\207\r\nline\rend\n'
seed utf16le-mark '\377\376a\000\r\000b\000\n\000\000\330'
seed utf16be-mark '\376\377\000a\000\n\330\075\336\000\000'
seed utf8 'Zo\303\253 \342\202\254 \360\237\230\200\nnext\n'
seed windows-1252 'caf\351 \200\201\215\217\220\235\237\r\r\n'

cat > "$out/marks.dict" <<'DICT'
"\xEF\xBB\xBF"
"\xFF\xFE"
"\xFE\xFF"
"\x0D"
"\x0A"
"\x0D\x0A"
"\x0D\x00"
"\x00\x0A"
"\xED\xA0\x80"
"\xF4\x90\x80\x80"
DICT

cd "$out"
exec ./fuzz_decodetext -runs="$runs" -dict=marks.dict corpus
