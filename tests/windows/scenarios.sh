#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# Whole runs of tolvarn.exe under Wine, as a fax server's hook runs it: in a
# directory of its own, standard output redirected, no standard input.
# Usage: scenarios.sh TOLVARN.EXE   (WINEPREFIX: a booted prefix)
set -u
TOLVARN_EXE=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/wine-common.sh"

sender='+46705550123'
listed='+46315550199'
fax_log() {
  printf '12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 %s OK"\\r\\n' "$1"
}
number_list='+46087654321\r\n+46315550199\r\nEOF\r\n'
config='FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'

header='**** TOLVARN LOG Created on <date> at <time> ****\r\n \r\n'
forwarded() { printf 'Fax received at <time> on <date> from %s was forwarded\\r\\n' "$1"; }
kept() { printf 'Fax received at <time> on <date> from %s was not forwarded\\r\\n' "$1"; }
banner='TOLVARN V1.00 beta\r\nFax forwarding filter - TOLVARN developers\r\n'
no_match_report="NO MATCH DETECTED\r\n \r\n$banner \r\nEXITING WITH ERRORLEVEL 1\r\n"
match_report="MATCH DETECTED\r\n \r\n$banner \r\nEXITING WITH ERRORLEVEL 2\r\n"
not_found='File Not Found ERROR.....Check configuration file\r\n'
fax_hint='Check path and file name of your FAXIN log\r\n'
list_hint='Check path and file name of number data file\r\n'
exit_three='EXITING WITH ERRORLEVEL 3\r\n'
earlier='Fax received at 09:26:53 on 03-14-1995 from X was forwarded\r\n'
earlier_normalized='Fax received at <time> on <date> from X was forwarded\r\n'

# The three files of a fax to forward, on T:.
forward_files() {
  put T/TOLVARN.CFG "$config"
  put T/FAXIN.LOG "$(fax_log "$sender")"
  put T/NUMBERS.TXT "$number_list"
}

# run_in DIRECTORY EXIT OUTPUT: runs tolvarn.exe there; checks the exit code
# and the redirected standard output.
run_in() {
  (cd "$case_dir/$1" && wine "$TOLVARN_EXE" </dev/null >"$case_dir/.output" 2>/dev/null)
  code=$?
  [ "$code" -eq "$2" ] || fail "exit code $code, expected $2"
  expect_bytes "standard output" "$case_dir/.output" "$3"
}

expect_log() {
  if [ -e "$case_dir/$1" ]; then
    expect_bytes "activity log" "$case_dir/$1" "$2"
  else
    fail "no activity log $1"
  fi
}

begin_case NoMatchCreatesTheLog
forward_files
run_in T 1 "$no_match_report"
expect_log T/TOLVARN.LOG "$header$(forwarded "$sender")"
expect_present T/NUMBERS.TXT T/TOLVARN.CFG
expect_absent T/FAXIN.LOG
end_case

begin_case MatchAppendsToAnExistingLog
forward_files
put T/FAXIN.LOG "$(fax_log "$listed")"
put T/TOLVARN.LOG "$earlier"
run_in T 2 "$match_report"
expect_log T/TOLVARN.LOG "$earlier_normalized$(kept "$listed")"
expect_absent T/FAXIN.LOG
end_case

begin_case LogEndingInCtrlZIsContinuedThere
forward_files
put T/TOLVARN.LOG "$earlier\032"
run_in T 1 "$no_match_report"
expect_log T/TOLVARN.LOG "$earlier_normalized$(forwarded "$sender")"
end_case

begin_case NoFaxReceived
forward_files
rm "$case_dir/T/FAXIN.LOG"
put T/TOLVARN.LOG "$earlier"
run_in T 3 "$not_found \r\n$fax_hint \r\n$exit_three"
expect_log T/TOLVARN.LOG "$earlier_normalized$not_found$fax_hint"
expect_present T/NUMBERS.TXT
end_case

begin_case NoConfigurationInAnEmptyDirectory
run_in T 3 "$not_found \r\n$fax_hint$list_hint \r\n$exit_three"
expect_absent T/TOLVARN.LOG
end_case

begin_case NoNumberList
forward_files
rm "$case_dir/T/NUMBERS.TXT"
run_in T 3 "$not_found \r\n$list_hint \r\n$exit_three"
expect_log T/TOLVARN.LOG "$header$not_found$list_hint"
expect_present T/FAXIN.LOG
end_case

begin_case NumberListWithoutItsMarker
forward_files
put T/NUMBERS.TXT '+46087654321\r\n+46401122334\r\n'
run_in T 3 " \r\n$exit_three"
expect_log T/TOLVARN.LOG "$header"
expect_present T/FAXIN.LOG
end_case

begin_case WildcardInTheFaxLogPath
forward_files
put T/TOLVARN.CFG 'T:\\FAX*.LOG\r\nT:\\NUMBERS.TXT\r\nT:\\TOLVARN.LOG\r\n'
run_in T 3 "$not_found \r\n$fax_hint \r\n \r\n$exit_three"
expect_log T/TOLVARN.LOG "$header$not_found$fax_hint"
expect_present T/FAXIN.LOG
end_case

begin_case MalformedFaxLogPathStopsInsideTheTrap
forward_files
put T/TOLVARN.CFG 'T:\\ FAX\\IN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
run_in T 255 "$not_found \r\n\r\nBad file name in module TOLVARN1 at address <address>\r\n"
expect_log T/TOLVARN.LOG "$header$not_found"
expect_present T/FAXIN.LOG
end_case

begin_case MissingDrive
forward_files
put T/TOLVARN.CFG 'Q:\\FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
rm -f "$dosdevices/q:"
run_in T 3 " \r\n$exit_three"
expect_log T/TOLVARN.LOG "$header"
expect_present T/FAXIN.LOG
end_case

begin_case MissingDirectory
forward_files
put T/TOLVARN.CFG 'T:\\NODIR\\FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
run_in T 3 " \r\n$exit_three"
expect_log T/TOLVARN.LOG "$header"
end_case

begin_case OneFileNamedByTwoPaths
forward_files
put T/TOLVARN.CFG 'FAXIN.LOG\r\ntolvarn.log\r\nTOLVARN.LOG\r\n'
run_in T 3 " \r\n$exit_three"
expect_log T/TOLVARN.LOG "$header"
expect_present T/FAXIN.LOG
end_case

begin_case ReadOnlyFaxLogIsDecidedButKept
forward_files
chmod 444 "$case_dir/T/FAXIN.LOG"
run_in T 3 "NO MATCH DETECTED\r\n \r\n$exit_three"
expect_log T/TOLVARN.LOG "$header$(forwarded "$sender")"
expect_present T/FAXIN.LOG
end_case

begin_case ReadOnlyActivityLogIsRefusedAtItsOpen
forward_files
put T/TOLVARN.LOG "$earlier"
chmod 444 "$case_dir/T/TOLVARN.LOG"
run_in T 3 " \r\n$exit_three"
expect_log T/TOLVARN.LOG "$earlier_normalized"
expect_present T/FAXIN.LOG
end_case

begin_case ActivityLogOnTheNulDevice
forward_files
put T/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.TXT\r\nNUL\r\n'
run_in T 1 "$no_match_report"
expect_absent T/NUL T/TOLVARN.LOG T/FAXIN.LOG
end_case

begin_case RelativeAbsoluteAndSecondDrivePaths
put T/WORK/TOLVARN.CFG 'u:\\inbox\\faxin.log\r\n..\\LISTS\\numbers.txt\r\nT:\\LOGS\\TOLVARN.LOG\r\n'
put T/LISTS/NUMBERS.TXT "$number_list"
mkdir -p "$case_dir/T/LOGS"
put U/INBOX/FAXIN.LOG "$(fax_log "$listed")"
run_in T/WORK 2 "$match_report"
expect_log T/LOGS/TOLVARN.LOG "$header$(kept "$listed")"
expect_present T/LISTS/NUMBERS.TXT
expect_absent U/INBOX/FAXIN.LOG
end_case

# Lower-case host names are the same DOS names: Windows ignores case.
begin_case LowerCaseNamesOnTheDisk
put T/tolvarn.cfg "$config"
put T/faxin.log "$(fax_log "$sender")"
put T/numbers.txt "$number_list"
run_in T 1 "$no_match_report"
expect_absent T/faxin.log
expect_present T/numbers.txt
end_case

# --check names the host's folder as the console shows it: in the OEM code
# page (437 under Wine), not as escapes. The configuration names the folder
# in its DOS form, the same code page's capital, which shows as it is too.
begin_case CheckShowsANonAsciiFolderAsTheConsoleDoes
forward_files
mkdir -p "$case_dir/T/Fäxe"
mv "$case_dir/T/FAXIN.LOG" "$case_dir/T/Fäxe/FAXIN.LOG"
put T/TOLVARN.CFG 'T:\\F\0216XE\\FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
(cd "$case_dir/T" && wine "$TOLVARN_EXE" --check </dev/null >"$case_dir/.output" 2>/dev/null)
line=$(LC_ALL=C grep -a '^fax reception log' "$case_dir/.output" | tr -d '\r')
shown=$(printf '%s\n' "$line" | LC_ALL=C sed 's/.* -> //')
[ "$shown" = "$(printf 'T:\\F\204xe\\FAXIN.LOG')" ] || fail "the folder shows as '$shown'"
# The DOS name, configured and full, keeps its letter too.
[ "$line" = "$(printf 'fax reception log  "T:\\F\216XE\\FAXIN.LOG" -> T:\\F\216XE\\FAXIN.LOG -> T:\\F\204xe\\FAXIN.LOG')" ] ||
  fail "the line is '$line'"
end_case

begin_case SecondRunRightAfterASuccessfulOne
forward_files
run_in T 1 "$no_match_report"
run_in T 3 "$not_found \r\n$fax_hint \r\n$exit_three"
expect_log T/TOLVARN.LOG "$header$(forwarded "$sender")$not_found$fax_hint"
end_case

finish
