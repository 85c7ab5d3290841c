#!/bin/sh
# The one way the suites, the release files' check and the pictures get an X server: Xvfb,
# on a display it picks itself, so that runs beside each other never meet.
#
#   x-server.sh start FILE        starts one and writes its display and process to FILE; it
#                                 runs until stop, or until the caller's parent (CTest) ends
#   x-server.sh stop FILE         stops it
#   x-server.sh on FILE CMD...    runs CMD on the server of FILE (DISPLAY set)
#   x-server.sh display FILE      prints the display of the server of FILE
#   x-server.sh run CMD...        runs CMD on a server of its own, stopped when CMD ends
#
# CTest's fixture x_server (tests/CMakeLists.txt) starts and stops it around the suites that
# need one, which it runs through "on".
set -eu
usage() {
  echo "usage: x-server.sh start FILE | stop FILE | on FILE COMMAND... | display FILE | run COMMAND..." >&2
  exit 2
}
[ $# -ge 1 ] || usage

# Starts Xvfb, waits until it names its display, writes "DISPLAY PID" to $1.
start() {
  state=$1
  rm -f "$state"
  displayed="$state.display"
  rm -f "$displayed"
  # Xvfb names the display on fd 3 once it takes clients. Without -noreset it would start
  # afresh whenever its last client leaves, and refuse the next one meanwhile. Its output goes
  # nowhere, so that nothing waits for the end of a pipe it would hold.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$displayed" </dev/null >/dev/null 2>&1 &
  server=$!
  waited=0
  while [ ! -s "$displayed" ]; do
    if ! kill -0 "$server" 2>/dev/null; then
      echo "Xvfb did not start" >&2
      exit 1
    fi
    if [ "$waited" -ge 300 ]; then
      kill "$server" 2>/dev/null || true
      echo "Xvfb named no display within 30 s" >&2
      exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  echo ":$(cat "$displayed") $server" >"$state"
  rm -f "$displayed"
}

display_of() {
  [ -s "$1" ] || { echo "no X server: $1 is missing (x-server.sh start $1 makes it)" >&2; exit 1; }
  read -r display server _ <"$1"
  kill -0 "$server" 2>/dev/null || { echo "the X server of $1 (process $server) has ended" >&2; exit 1; }
  echo "$display"
}

stop() {
  [ -s "$1" ] || return 0
  read -r _ server <"$1"
  # Only the server this file started: the process may have ended and its number gone to another.
  if [ "$(cat "/proc/$server/comm" 2>/dev/null)" = Xvfb ]; then
    kill "$server"
  fi
  rm -f "$1"
}

command=$1
shift
case $command in
  start)
    [ $# -eq 1 ] || usage
    start "$1"
    # A run that is interrupted never reaches stop: the server ends with the process that
    # started this script (CTest), whichever comes first.
    read -r display server <"$1"
    parent=$PPID
    (
      while kill -0 "$parent" && kill -0 "$server"; do sleep 1; done
      [ "$(cat "/proc/$server/comm" 2>/dev/null)" = Xvfb ] && kill "$server"
    ) </dev/null >/dev/null 2>&1 &
    echo "X server $display (process $server)"
    ;;
  stop)
    [ $# -eq 1 ] || usage
    stop "$1"
    ;;
  display)
    [ $# -eq 1 ] || usage
    display_of "$1"
    ;;
  on)
    [ $# -ge 2 ] || usage
    DISPLAY=$(display_of "$1")
    export DISPLAY
    shift
    exec "$@"
    ;;
  run)
    [ $# -ge 1 ] || usage
    state=$(mktemp)
    trap 'stop "$state"; rm -f "$state"' EXIT
    trap 'exit 1' INT TERM
    start "$state"
    DISPLAY=$(display_of "$state")
    export DISPLAY
    status=0
    "$@" || status=$?
    exit "$status"
    ;;
  *) usage ;;
esac
