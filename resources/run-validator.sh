#!/bin/sh
# Runs a validator of desktop files: run-validator.sh TOOL PACKAGE ARGUMENTS...
# The test command installs the validators (scripts/setup.sh): one that is missing fails.
tool=$1
package=$2
shift 2
if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL: $tool is not installed (Debian package $package; scripts/setup.sh installs it)"
    exit 1
fi
exec "$tool" "$@"
