#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# A real batch file run by Wine's cmd: FAXHOOK.BAT calls tolvarn.exe and
# branches on IF ERRORLEVEL, highest first, for each outcome of a run.
# Usage: batch.sh TOLVARN.EXE   (WINEPREFIX: a booted prefix)
set -u
TOLVARN_EXE=$1
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$here/wine-common.sh"

fax_log='12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 +46705550123 OK"\r\n'
config='FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'

# hook_outcome CONFIG NUMBER-LIST OUTCOME: the hook's last line is the outcome.
hook_outcome() {
  put T/TOLVARN.CFG "$1"
  put T/FAXIN.LOG "$fax_log"
  [ -n "$2" ] && put T/NUMBERS.TXT "$2"
  cp "$TOLVARN_EXE" "$case_dir/T/TOLVARN.EXE"
  cp "$here/FAXHOOK.BAT" "$case_dir/T/FAXHOOK.BAT"
  wine cmd /c 'T:\FAXHOOK.BAT' </dev/null >"$case_dir/.output" 2>/dev/null
  last=$(tr -d '\r' <"$case_dir/.output" | sed '/^$/d' | tail -n 1)
  [ "$last" = "OUTCOME: $3" ] || fail "the hook ended with '$last', expected 'OUTCOME: $3'"
}

begin_case ExitOneForwards
hook_outcome "$config" '+46087654321\r\nEOF\r\n' FORWARD
expect_absent T/FAXIN.LOG
end_case

begin_case ExitTwoKeeps
hook_outcome "$config" '+46705550123\r\nEOF\r\n' KEEP
expect_absent T/FAXIN.LOG
end_case

begin_case ExitThreeFails
hook_outcome "$config" '' 'FAILED, SEE TOLVARN.LOG'
expect_present T/FAXIN.LOG T/TOLVARN.LOG
end_case

begin_case ExitTwoFiftyFiveIsTheFatalStop
hook_outcome 'T:\\ FAX\\IN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n' '+46087654321\r\nEOF\r\n' 'FATAL STOP'
expect_present T/FAXIN.LOG
end_case

finish
