#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# How a crash ends, under Wine: the test build of the program faults on
# purpose at its first reading of the clock (when it writes the activity
# log), run alone and as the release's batch file runs it. Every fault of
# the processor ends in exit code 255 at once, with nothing on standard
# error and the fax reception log kept; a C++ exception is still the
# failure it raised, exit code 3; a process the system ends (a fast-fail)
# is a crash to the batch file, not a break.
# Usage: crashes.sh FAULTING.EXE   (WINEPREFIX: a booted prefix)
set -u
TOLVARN_EXE=$1
here=$(cd "$(dirname "$0")" && pwd)
hook="$here/../../windows/FAXHOOK.BAT"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$here/wine-common.sh"

fax_log='12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 +46705550123 OK"\r\n'

# The files of a fax to forward, on T:, with the program as TOLVARN.EXE and
# the release's batch file beside it.
setup_files() {
  put T/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.DAT\r\nTOLVARN.LOG\r\n'
  put T/NUMBERS.DAT '+46087654321\r\nEOF\r\n'
  put T/FAXIN.LOG "$fax_log"
  cp "$TOLVARN_EXE" "$case_dir/T/TOLVARN.EXE"
  sed 's/$/\r/' "$hook" >"$case_dir/T/FAXHOOK.BAT"
}

# crash FAULT EXIT STDERR-LINES FAX-LOG BATCH-LINE
crash() {
  begin_case "$1"
  setup_files
  (cd "$case_dir/T" && TOLVARN_FAULT=$1 wine TOLVARN.EXE </dev/null >"$case_dir/.output" \
    2>"$case_dir/.errors")
  code=$?
  [ "$code" -eq "$2" ] || fail "exit code $code, expected $2"
  lines=$(grep -c . "$case_dir/.errors")
  [ "$lines" -eq "$3" ] || fail "$lines lines on standard error, expected $3"
  if [ "$4" = kept ]; then expect_present T/FAXIN.LOG; else expect_absent T/FAXIN.LOG; fi

  setup_files
  TOLVARN_FAULT=$1 wine cmd /c 'T:\FAXHOOK.BAT' </dev/null >"$case_dir/.output" 2>/dev/null
  last=$(tr -d '\r' <"$case_dir/.output" | sed '/^$/d' | tail -n 1)
  [ "$last" = "$5" ] || fail "the batch file ended with '$last', expected '$5'"
  end_case
}

fatal_line='TOLVARN in "T:\" stopped on a failure it could not handle'
failed_line='TOLVARN failed: see "T:\TOLVARN.LOG"'
# The batch file's line for a negative errorlevel: the status as cmd shows it.
crashed_line() { echo "TOLVARN in \"T:\\\" crashed (status $1): the fax was not decided"; }
# The exit codes of a fast-fail and of a process ended so, as sh sees them: the status's low byte.
#     fault     exit  stderr lines  fax log  the batch file's last line
crash access    255   0             kept     "$fatal_line"
crash illegal   255   0             kept     "$fatal_line"
crash divide    255   0             kept     "$fatal_line"
crash stack     255   0             kept     "$fatal_line"
crash raise     3     1             kept     "$failed_line"
crash fastfail  9     0             kept     "$(crashed_line -1073740791)"
crash ended     58    0             kept     "$(crashed_line -1073741510)"
crash none      1     0             deleted  'Forwarding the fax'

finish
