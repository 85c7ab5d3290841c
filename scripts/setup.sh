#!/bin/sh
# Installs whatever the build, the program and its tests need and this machine lacks
# (Debian 12). Root installs directly; anyone else through sudo.
set -eu

packages="cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libqt6svg6 libgl-dev
  fonts-liberation fonts-wine xvfb xauth desktop-file-utils appstream
  dbus-bin dbus-daemon at-spi2-core python3-pyatspi"

missing=""
for package in $packages; do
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
