#!/bin/sh
# Builds Zorvane with warnings as errors and runs every suite and check: the Qt build's suites,
# the same under AddressSanitizer and UndefinedBehaviorSanitizer, the format, clang-tidy and a
# short fuzzing run, the Windows cross build's suites under Wine, and the release files made
# from the two tested builds and checked. Fails on any failure.
#
# Each toolchain builds once: the Linux suites, the benchmarks and the Debian package come
# from build-test, the Windows suites and the zip from build-windows-test, the sanitizers
# have build-sanitize. A stage starts as soon as the stages it needs have passed, beside the
# others; each leaves its output in build-logs/, and a failed stage's is shown. Their compiles,
# links and clang-tidy runs share one job slot a processor (scripts/job-slot.sh), so that side
# by side they do not crowd out each other. ZORVANE_JOBS sets how many jobs run at once (the
# processors by default); ZORVANE_TIDY=changed lets clang-tidy read only what changed
# (scripts/checks.sh).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
logs="$top/build-logs"

# One stage, as the run below starts it: test.sh --stage NAME NEEDED:PROCESS... -- COMMAND...
# Waits for the stages it needs to end, runs the command if they passed, and notes its exit
# code, seconds and processor seconds in build-logs/NAME.done, whatever happens.
if [ "${1:-}" = --stage ]; then
  set +e
  name=$2
  shift 2
  while [ "$1" != -- ]; do
    needed=${1%:*}
    tail --pid="${1##*:}" -f /dev/null
    read -r status _ <"$logs/$needed.done" || status=1
    if [ "$status" != 0 ]; then
      echo "- not run: $needed did not pass" >"$logs/$name.done"
      exit 0
    fi
    shift
  done
  shift
  start=$(date +%s.%N)
  "$@" >"$logs/$name.log" 2>&1 </dev/null
  status=$?
  end=$(date +%s.%N)
  # times, not in a subshell of its own: the processor time of this shell's children.
  times >"$logs/$name.times"
  cpu=$(awk 'NR == 2 { split($1, user, "m"); split($2, kernel, "m");
                       printf "%.0f", user[1] * 60 + user[2] + kernel[1] * 60 + kernel[2] }' "$logs/$name.times")
  echo "$status $(awk "BEGIN { printf \"%.0f\", $end - $start }") $cpu" >"$logs/$name.done"
  exit 0
fi

sh "$top/scripts/setup.sh" all
# The compilers and clang-tidy ask the kernel for memory in huge pages where it gives them on
# request: a sixth less time, most of it the faults of fresh memory.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
export ZORVANE_SET_UP=all
ZORVANE_JOBS=${ZORVANE_JOBS:-$(nproc)}
export ZORVANE_JOBS
jobs=$ZORVANE_JOBS
cd "$top"
rm -rf "$logs"
mkdir -p "$logs"
# The job slots (scripts/job-slot.sh): a line a processor in a pipe that this shell holds open.
export ZORVANE_JOB_TOKENS="$logs/job-tokens"
mkfifo "$ZORVANE_JOB_TOKENS"
exec 9<>"$ZORVANE_JOB_TOKENS"
for _ in $(seq "$jobs"); do echo slot >&9; done

# Each stage in a session of its own, so that an interrupted run ends it whole.
stages=""
pids=""
stop() {
  for pid in $pids; do kill -- "-$pid" 2>/dev/null || true; done
}
trap 'stop; exit 1' INT TERM
stage() { # name needed... -- command...
  name=$1
  shift
  needed=""
  while [ "$1" != -- ]; do
    needed="$needed $1:$(cat "$logs/$1.pid")"
    shift
  done
  # shellcheck disable=SC2086
  setsid sh "$0" --stage "$name" $needed "$@" &
  echo "$!" >"$logs/$name.pid"
  stages="$stages $name"
  pids="$pids $!"
}

suites="env QT_QPA_PLATFORM=offscreen ctest --preset"
# The three builds' suites, which run side by side, share the processors: a suite that waits
# for its window or plays words at their beat must not find them all taken. The sanitizers'
# suites, the dearest, get half; the others a quarter each; every one at least one.
share() { # quarters
  echo $((jobs * $1 / 4 > 0 ? jobs * $1 / 4 : 1))
}
sanitizers="ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"

stage configure-test -- cmake --preset test
stage configure-windows-test -- cmake --preset windows-test
stage configure-sanitize -- cmake --preset sanitize
stage format -- sh scripts/checks.sh format
stage fuzz -- sh scripts/checks.sh fuzz
stage build-test configure-test -- cmake --build --preset test -j "$jobs"
stage build-windows-test configure-windows-test -- cmake --build --preset windows-test -j "$jobs"
# The Windows suites' Wine prefix, which takes half a minute to make, beside the builds.
stage wine-prefix configure-windows-test -- env WINEPREFIX="$top/build-windows-test/wineprefix" \
  sh scripts/x-server.sh run sh scripts/wine-server.sh prefix
stage build-sanitize configure-sanitize -- cmake --build --preset sanitize -j "$jobs"
# clang-tidy, which no stage waits for, once the builds that the suites wait for are done: then
# beside the suites, the Wine suites' waits among them, and behind them where both would run:
# a suite that plays words at their beat does not wait for it.
builds="build-test build-windows-test build-sanitize"
# shellcheck disable=SC2086
stage tidy-linux $builds -- env ZORVANE_GENERATED=1 nice -n 10 sh scripts/checks.sh tidy-linux
# shellcheck disable=SC2086
stage tidy-windows $builds -- nice -n 10 sh scripts/checks.sh tidy-windows
# shellcheck disable=SC2086
stage suites-test build-test -- $suites test -j "$(share 1)"
# shellcheck disable=SC2086
stage suites-windows-test build-windows-test wine-prefix -- $suites windows-test -j "$(share 1)"
# shellcheck disable=SC2086
stage suites-sanitize build-sanitize -- env $sanitizers $suites sanitize -j "$(share 2)"
stage package suites-test suites-windows-test -- sh scripts/package.sh --built
stage check-package package -- sh tests/package/check-package.sh
wait

echo "== Stages (seconds, processor seconds)"
failed=""
for name in $stages; do
  read -r status seconds cpu <"$logs/$name.done"
  case $status in
    0) printf '   %-22s passed  %5s s %6s s\n' "$name" "$seconds" "$cpu" ;;
    -) printf '   %-22s %s\n' "$name" "$seconds $cpu" ;;
    *) printf '   %-22s FAILED  %5s s %6s s\n' "$name" "$seconds" "$cpu"; failed="$failed $name" ;;
  esac
done

# A case that a suite skipped, in the count: Qt Test's SKIP lines and doctest's skipped cases,
# from the suites that ran this time.
for preset in test sanitize windows-test; do
  build="build-$preset"
  [ -f "$logs/suites-$preset.log" ] && [ -f "$build/Testing/Temporary/LastTest.log" ] || continue
  awk -v build="$build" '
    /^[0-9]+\/[0-9]+ Testing: / { suite = $3 }
    /^SKIP   : / { print "   " build " " suite ": " substr($0, 10) }
    /\[doctest\] test cases:/ && / [1-9][0-9]* skipped/ { print "   " build " " suite ": " $0 }
  ' "$build/Testing/Temporary/LastTest.log" >>"$logs/skipped"
done
if [ -s "$logs/skipped" ]; then
  echo "== Skipped cases"
  cat "$logs/skipped"
fi

for name in $failed; do
  echo "== $name failed: build-logs/$name.log"
  cat "$logs/$name.log"
done
[ -z "$failed" ] || exit 1
echo "Every stage passed."
