#!/bin/sh
# Runs the README's two commands on a fresh Debian 12 as a newcomer has it, so that a package
# they need and do not install is found here first: makes a minimal root with debootstrap
# (--variant=minbase bookworm), clones this tree's HEAD into it and, as root in it, runs
# sh scripts/run.sh until the program is up, then sh scripts/test.sh. Run it as root.
#
#   sh scripts/fresh-debian.sh [ROOT]    ROOT: an empty or new folder; one in /var/tmp by default
#
# DEBIAN_MIRROR is the mirror for debootstrap and the root's apt (http://deb.debian.org/debian
# by default); ZORVANE_JOBS goes on to the commands. The root is removed afterwards unless
# ZORVANE_KEEP_ROOT=1. The logs of both commands stay in the root's folder, beside it:
# ROOT.run.log and ROOT.test.log.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "fresh-debian.sh makes and enters a root file system: run it as root" >&2; exit 1; }
if ! command -v debootstrap >/dev/null 2>&1; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
root=${1:-$(mktemp -d /var/tmp/zorvane-fresh.XXXXXX)}
mkdir -p "$root"
root=$(cd "$root" && pwd)
[ -z "$(ls -A "$root")" ] || { echo "$root is not empty" >&2; exit 1; }

mounted=""
leave() {
  # What the commands left running in the root (a wineserver, a D-Bus daemon) goes first.
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] && kill -9 "${process#/proc/}" 2>/dev/null
  done
  for point in $mounted; do umount -l "$point" 2>/dev/null || true; done
  [ "${ZORVANE_KEEP_ROOT:-}" = 1 ] && return
  # /dev and /tmp are this machine's own, bound into the root: nothing is removed while
  # anything is still mounted there.
  if grep -qF " $root/" /proc/self/mountinfo; then
    echo "Something is still mounted in $root: it is left in place" >&2
  else
    rm -rf "$root"
  fi
}
trap leave EXIT
trap 'exit 1' INT TERM
mount_in_root() { # type-or-bind source point
  mkdir -p "$root$3"
  if [ "$1" = bind ]; then mount --bind "$2" "$root$3"; else mount -t "$1" "$2" "$root$3"; fi
  mounted="$root$3 $mounted"
}

echo "== A minimal Debian 12 in $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
  tail -n 20 "$root.debootstrap.log"
  exit 1
}
# The sources of a fresh installation: the release, its updates and its security updates.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_in_root proc proc /proc
mount_in_root sysfs sysfs /sys
mount_in_root bind /dev /dev
mount_in_root devpts devpts /dev/pts
mount_in_root tmpfs shm /dev/shm
# The X servers' locks are in /tmp: with this machine's own, a server in the root picks a
# display that no other server here has.
mount_in_root bind /tmp /tmp
git clone --quiet "$top" "$root/root/zorvane"
echo "Cloned $(git -C "$root/root/zorvane" log --oneline -1)"

# A login's environment, nothing of this one's.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${ZORVANE_JOBS:+ZORVANE_JOBS=$ZORVANE_JOBS} sh -c "cd /root/zorvane && $1"
}

echo "== sh scripts/run.sh"
in_root 'exec sh scripts/run.sh' >"$root.run.log" 2>&1 &
runner=$!
# Up once the program built in the root has run for five seconds; the set-up and the build
# before it take minutes.
program="$root/root/zorvane/build/src/qt/zorvane"
up=""
while [ -z "$up" ] && kill -0 "$runner" 2>/dev/null; do
  sleep 2
  [ -x "$program" ] || continue
  for pid in $(pidof zorvane || true); do
    if [ "$(readlink "/proc/$pid/exe")" = "$program" ]; then
      sleep 5
      kill -0 "$pid" 2>/dev/null && up=$pid
    fi
  done
done
if [ -z "$up" ]; then
  tail -n 30 "$root.run.log"
  echo "FAIL: scripts/run.sh did not start the program (the log: $root.run.log)" >&2
  exit 1
fi
kill "$up"
wait "$runner" || true
echo "scripts/run.sh installed what it needs, built the program and started it."

echo "== sh scripts/test.sh"
start=$(date +%s)
status=0
in_root 'sh scripts/test.sh' >"$root.test.log" 2>&1 || status=$?
tail -n 40 "$root.test.log"
if [ "$status" -ne 0 ]; then
  echo "FAIL: scripts/test.sh failed in the fresh root (exit code $status; the log: $root.test.log)" >&2
  exit 1
fi
echo "scripts/test.sh passed in the fresh root in $(($(date +%s) - start)) s."
