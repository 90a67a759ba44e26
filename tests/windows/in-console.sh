#!/bin/sh
# Runs a command in a pty of its own, as Wine makes a console only on a
# terminal, with its output going to a file that is shown after; the
# command's exit status is kept.
# Usage: in-console.sh COMMAND [ARGUMENT...]
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
command=""
for word in "$@"; do command="$command '$word'"; done
script -qfec "$command >'$log' 2>&1" /dev/null </dev/null >/dev/null
status=$?
cat "$log"
exit "$status"
