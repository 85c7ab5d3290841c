#!/bin/sh
# Runs a validator of desktop files: run-validator.sh TOOL PACKAGE ARGUMENTS...
# A validator that is not installed makes the test skip (exit code 77) instead of fail.
tool=$1
package=$2
shift 2
if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (Debian package $package)"
    exit 77
fi
exec "$tool" "$@"
