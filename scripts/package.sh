#!/bin/sh
# Makes the release files of both builds in dist/: the Debian package
# zorvane_<version>_<architecture>.deb from the release build (build/), and
# zorvane-<version>-win64.zip, zorvane.exe with its read-me, from the Windows build
# (build-windows/). The version is the CMake project's. tests/package/check-package.sh
# checks them.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/setup.sh" package
jobs=$(nproc)
cd "$top"

for preset in release windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
deb="zorvane_${version}_$(dpkg --print-architecture).deb"
zip="zorvane-${version}-win64.zip"
dist="$top/dist"
mkdir -p "$dist"
rm -f "$dist/$deb" "$dist/$zip"
(cd build && cpack >/dev/null && mv "$deb" "$dist/")
(cd build-windows && cpack >/dev/null && mv "$zip" "$dist/")
echo "Made $dist/$deb ($(wc -c <"$dist/$deb") bytes) and $dist/$zip ($(wc -c <"$dist/$zip") bytes)"
