#!/bin/sh
# Makes the release files of both builds in dist/, from the builds the suites run in, so
# that they hold the programs the suites ran: the Debian package
# zorvane_<version>_<architecture>.deb from the test build (build-test), and
# zorvane-<version>-win64.zip, zorvane.exe with its read-me, from the Windows suites' build
# (build-windows-test). The version is the CMake project's. tests/package/check-package.sh
# checks the files.
#
#   sh scripts/package.sh            configures the builds where they are not yet, builds
#                                    their programs and packs them
#   sh scripts/package.sh --built    packs the builds as they are (scripts/test.sh, which
#                                    has built and tested them)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/setup.sh" package
jobs=${ZORVANE_JOBS:-$(nproc)}
cd "$top"

if [ "${1:-}" != --built ]; then
  for preset in test windows-test; do
    [ -f "build-$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target zorvane -j "$jobs" >/dev/null
  done
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-test/CMakeCache.txt)
deb="zorvane_${version}_$(dpkg --print-architecture).deb"
zip="zorvane-${version}-win64.zip"
dist="$top/dist"
mkdir -p "$dist"
rm -f "$dist/$deb" "$dist/$zip"
(cd build-test && cpack >/dev/null && mv "$deb" "$dist/")
(cd build-windows-test && cpack >/dev/null && mv "$zip" "$dist/")
echo "Made $dist/$deb ($(wc -c <"$dist/$deb") bytes) and $dist/$zip ($(wc -c <"$dist/$zip") bytes)"
