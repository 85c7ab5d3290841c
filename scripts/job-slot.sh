#!/bin/sh
# Runs a command in one of the job slots that scripts/test.sh shares among the stages it runs
# side by side: each stage runs as many jobs as there are processors, and the slots keep the
# compiles, links and clang-tidy runs of all of them to that many at once, as make's job
# server does. ZORVANE_JOB_TOKENS names a pipe that holds a line a free slot; without it the
# command runs at once.
#
#   sh scripts/job-slot.sh COMMAND [ARGUMENT...]
[ -p "${ZORVANE_JOB_TOKENS:-}" ] || exec "$@"
exec 3<>"$ZORVANE_JOB_TOKENS"
read -r token <&3
"$@" 3>&-
status=$?
echo "$token" >&3
exit "$status"
