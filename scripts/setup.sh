#!/bin/sh
# Installs whatever the builds, the program and its tests need and this machine lacks
# (Debian 12). Root installs directly; anyone else through sudo.
#
#   sh scripts/setup.sh            the Qt build and its tests
#   sh scripts/setup.sh windows    the Windows cross build
#   sh scripts/setup.sh package    both builds and the tools that pack their release files
#   sh scripts/setup.sh all        all of these, with Wine to run the Windows suites and the
#                                  tools that check the release files
set -eu
# scripts/test.sh sets up everything first; the scripts it runs need not ask again.
[ "${ZORVANE_SET_UP:-}" = all ] && exit 0

# qt6-wayland: Qt's Wayland platform, without which the program does not start on a desktop
# with no X server; weston: the compositor its suite starts the window on. fonts-ipafont: a
# font of a script the layout's faces lack, which the word displays must show whole in their
# fallback (the Windows suites' prefix takes it too). ccache is used where it is installed.
# clang builds the suites (the test and sanitizer builds) and lld links them, g++ the release
# build.
linux="cmake ninja-build ccache pkg-config g++ clang lld qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-wayland libgl-dev
  doctest-dev fonts-liberation fonts-wine fonts-ipafont xvfb xauth desktop-file-utils appstream
  dbus-bin dbus-daemon at-spi2-core python3-pyatspi libsm-dev weston"
windows="cmake ninja-build ccache g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 doctest-dev"
# CPack's Debian packages take their dependencies from dpkg-shlibdeps, which needs file.
package="dpkg-dev file"
checks="clang-format clang-tidy-22 libclang-rt-14-dev wine wine64 xvfb xauth
  libxi6 libxcursor1 libxcomposite1 libxinerama1 libxrandr2 fonts-ipafont lintian man-db unzip xdotool x11-utils"

case "${1:-linux}" in
  linux) packages=$linux ;;
  windows) packages=$windows ;;
  package) packages="$linux $windows $package" ;;
  all) packages="$linux $windows $package $checks" ;;
  *) echo "usage: setup.sh [linux|windows|package|all]" >&2; exit 2 ;;
esac

missing=""
for package in $packages; do
  case " $missing " in *" $package "*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  as_root=""
else
  as_root="sudo"
fi
$as_root apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing
