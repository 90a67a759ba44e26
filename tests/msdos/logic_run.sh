#!/bin/sh
# One test program of the logic tests under DOSBox, in one start: its
# results, written in GoogleTest's line format, read back and shown, and the
# row passed when the program ran every case to its summary, none failed and
# its errorlevel is 0.
# Usage: logic_run.sh BUILD-DIRECTORY PROGRAM [SECONDS]
set -eu
build=$1
program=$2
bound=${3:-240}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/msdos/run-program.sh
. "$here/run-program.sh"
trap 'rm -rf "$scratch"' EXIT
run_program "$build" "$program" "$bound"
cat "$results"
if ! grep -q '^\[==========\] [0-9]* tests\{0,1\} ran\.$' "$results"; then
  echo "$program.EXE ended before its summary (errorlevel $level)" >&2
  exit 1
fi
if grep -q '^\[  FAILED  \]' "$results" || [ "$level" != 0 ]; then
  echo "$program.EXE: cases failed under DOSBox (errorlevel $level)" >&2
  exit 1
fi
