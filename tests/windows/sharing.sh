#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tolvarn.exe beside another Wine process that holds one of its files: the
# sharing modes hold between programs, a held activity log is waited for
# up to two seconds, and the fax software may keep writing its log.
# Usage: sharing.sh TOLVARN.EXE HOLDFILE.EXE   (WINEPREFIX: a booted prefix)
set -u
TOLVARN_EXE=$1
HOLDFILE_EXE=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/wine-common.sh"

fax_log='12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 +46705550123 OK"\r\n'

forward_files() {
  put T/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
  put T/FAXIN.LOG "$fax_log"
  put T/NUMBERS.TXT '+46087654321\r\nEOF\r\n'
}

# hold NAME ACCESS SHARE MILLISECONDS: another program holds T:\NAME from
# the moment this returns.
hold() {
  wine "$HOLDFILE_EXE" "T:\\$1" "$2" "$3" "$4" >"$case_dir/.held" 2>&1 &
  holder=$!
  tries=0
  until grep -q held "$case_dir/.held"; do
    tries=$((tries + 1))
    [ "$tries" -le 200 ] || { fail "holdfile did not start"; return; }
    sleep 0.05
  done
}

milliseconds() { echo $(($(date +%s%N) / 1000000)); }

# run_tolvarn EXIT: runs tolvarn.exe in T: and checks its exit code; the
# milliseconds it took are in $took.
run_tolvarn() {
  start=$(milliseconds)
  (cd "$case_dir/T" && wine "$TOLVARN_EXE" </dev/null >"$case_dir/.output" 2>/dev/null)
  code=$?
  took=$(($(milliseconds) - start))
  [ "$code" -eq "$1" ] || fail "exit code $code, expected $1: $(tr -d '\r' <"$case_dir/.output")"
}

begin_case AHeldActivityLogIsWaitedForThenRefused
forward_files
put T/TOLVARN.LOG ''
hold TOLVARN.LOG append none 5000
run_tolvarn 3
[ "$took" -ge 2000 ] || fail "refused after $took ms, before the retry ended"
expect_present T/FAXIN.LOG
wait "$holder"
end_case

begin_case AnActivityLogReleasedWithinTheRetryIsTaken
forward_files
put T/TOLVARN.LOG ''
hold TOLVARN.LOG append none 700
run_tolvarn 1
expect_absent T/FAXIN.LOG
wait "$holder"
end_case

# run_change EXIT ARGUMENT...: tolvarn.exe changing the list in T:.
run_change() {
  wanted=$1
  shift
  start=$(milliseconds)
  (cd "$case_dir/T" && wine "$TOLVARN_EXE" "$@" </dev/null >"$case_dir/.output" 2>"$case_dir/.error")
  code=$?
  took=$(($(milliseconds) - start))
  [ "$code" -eq "$wanted" ] || fail "exit code $code, expected $wanted: $(cat "$case_dir/.error")"
}

# A run reading the list keeps the rename out: waited out, as a sharing
# conflict is, and the change lands once the run lets go.
begin_case AChangeWaitsOutARunThatHoldsTheList
forward_files
hold NUMBERS.TXT read read 700
run_change 0 --hold +46705550123
expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" '+46087654321\r\n+46705550123\r\nEOF\r\n'
wait "$holder"
end_case

begin_case AChangeToAListHeldTooLongFailsCleanly
forward_files
hold NUMBERS.TXT read read 5000
run_change 3 --hold +46705550123
[ "$took" -ge 2000 ] || fail "failed after $took ms, before the retry ended"
expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" '+46087654321\r\nEOF\r\n'
wait "$holder"
run_change 0 --hold +46705550123
expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" '+46087654321\r\n+46705550123\r\nEOF\r\n'
end_case

# The fax software still writing its log, sharing reading: the run reads it
# in its shared mode, decides, logs, and keeps the log it cannot delete.
begin_case AFaxLogStillOpenForWritingIsReadButKept
forward_files
hold FAXIN.LOG write read 4000
run_tolvarn 3
grep -q 'was forwarded' "$case_dir/T/TOLVARN.LOG" || fail "no outcome in the activity log"
expect_present T/FAXIN.LOG
wait "$holder"
end_case

# A number list opened by a program that denies reading: a plain read is
# refused once the retry has ended.
begin_case ANumberListHeldAgainstReadersFailsTheRun
forward_files
hold NUMBERS.TXT append none 4000
run_tolvarn 3
expect_present T/FAXIN.LOG
wait "$holder"
end_case

# A reader that shares reading does not stop the plain read of the number
# list, nor the run's deletion of the fax log.
begin_case AReaderOfTheNumberListDoesNotStopTheRun
forward_files
hold NUMBERS.TXT read read 3000
run_tolvarn 1
expect_absent T/FAXIN.LOG
wait "$holder"
end_case

# A program that reads the activity log and lets others write it (a log
# viewer, tolvarn --summary) does not stop the runs that append to it.
begin_case AReaderOfTheLogThatLetsOthersWriteDoesNotStopTheRun
forward_files
put T/TOLVARN.LOG ''
hold TOLVARN.LOG read all 3000
run_tolvarn 1
grep -q 'was forwarded' "$case_dir/T/TOLVARN.LOG" || fail "no outcome in the activity log"
expect_absent T/FAXIN.LOG
wait "$holder"
end_case

# One that reads it and does not let others write still stops them.
begin_case AReaderOfTheLogThatDeniesWritingStopsTheRun
forward_files
put T/TOLVARN.LOG ''
hold TOLVARN.LOG read read 4000
run_tolvarn 3
expect_present T/FAXIN.LOG
wait "$holder"
end_case

finish
