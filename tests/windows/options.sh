#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The options of tolvarn.exe under Wine: a mistyped option refused before
# anything is read, --list and --summary on real files with their exact
# output, host files and standard input read by --summary.
# Usage: options.sh TOLVARN.EXE   (WINEPREFIX: a booted prefix)
set -u
TOLVARN_EXE=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/wine-common.sh"

config='FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
fax_log='12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 +46705550123 OK"\r\n'
number_list='+46087654321\r\n"  4711      ",+4608765432100\r\nEOF\r\n'
activity_log='**** TOLVARN LOG Created on 12-20-2026 at 08:00:01 ****\r\n \r\nFax received at 08:05:10 on 12-20-2026 from +46705550123 was forwarded\r\nFax received at 09:10:00 on 12-21-2026 from +46087654321 was not forwarded\r\nFile Not Found ERROR.....Check configuration file\r\nCheck path and file name of your FAXIN log\r\nnot from us\r\n'

# run_options DIRECTORY EXIT OUTPUT ERROR ARGUMENT...: runs tolvarn.exe there
# with standard input from .input when the case has one; checks the exit
# code and both outputs byte for byte.
run_options() {
  directory=$1 code_wanted=$2 output=$3 error=$4
  shift 4
  input=/dev/null
  [ -e "$case_dir/.input" ] && input="$case_dir/.input"
  (cd "$case_dir/$directory" &&
    wine "$TOLVARN_EXE" "$@" <"$input" >"$case_dir/.output" 2>"$case_dir/.error")
  code=$?
  [ "$code" -eq "$code_wanted" ] || fail "exit code $code, expected $code_wanted"
  printf '%b' "$output" >"$case_dir/.expected"
  cmp -s "$case_dir/.expected" "$case_dir/.output" || fail "standard output differs: $(od -c "$case_dir/.output")"
  printf '%b' "$error" >"$case_dir/.expected"
  cmp -s "$case_dir/.expected" "$case_dir/.error" || fail "standard error differs: $(od -c "$case_dir/.error")"
}

usage='Usage: tolvarn [--check | --list | --hold ID... | --release ID... | --edit | --summary [--since DATE] [--until DATE] [--by-day] [--csv] [FILE...] | --help | --version]\n'

begin_case AMistypedOptionTouchesNothing
put T/TOLVARN.CFG "$config"
put T/FAXIN.LOG "$fax_log"
put T/NUMBERS.TXT "$number_list"
run_options T 3 '' "tolvarn: unknown option --chek; nothing was done\n$usage" --chek
expect_present T/FAXIN.LOG
expect_absent T/TOLVARN.LOG
end_case

begin_case ListAsARunReadsIt
put T/TOLVARN.CFG "$config"
put T/NUMBERS.TXT "$number_list"
run_options T 0 'item  line  entry\n   1     1  +46087654321\n   2     2  "  4711      "\n   3     2  +4608765432100  longer than the 12 columns of a sender id: never matches\n   4     3  EOF             the end marker: a run reads no further\n' '' --list
end_case

# Changes rewrite only what they touch; a refused one changes nothing.
begin_case HoldAndReleaseChangeTheList
put T/TOLVARN.CFG "$config"
put T/NUMBERS.TXT 'A, B\r\nEOF\r\nafter\r\n\032'
put .input '+46705550123\r\n'
run_options T 0 '+46705550123: held\n"": held\n' '' --hold - ""
expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" 'A, B\r\n+46705550123\r\n""\r\nEOF\r\nafter\r\n\032'
rm "$case_dir/.input"
run_options T 0 'B: released\nZ: not held\n' '' --release B Z
expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" 'A\r\n+46705550123\r\n""\r\nEOF\r\nafter\r\n\032'
run_options T 3 '' 'tolvarn: refused: EOF: the end marker itself\ntolvarn: nothing was changed\n' --hold C EOF
expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" 'A\r\n+46705550123\r\n""\r\nEOF\r\nafter\r\n\032'
end_case

begin_case SummaryOfTheActivityLog
put T/TOLVARN.CFG "$config"
put T/NUMBERS.TXT "$number_list"
put T/TOLVARN.LOG "$activity_log"
summary='period: 2026-12-20 to 2026-12-21\nlog started anew: 1 time\nforwarded: 1 fax\n'
summary=$summary'held: 1 fax\nfailures: 1\n'
summary=$summary'        1  File Not Found ERROR.....Check configuration file / Check path and file name of your FAXIN log\n'
summary=$summary'lines not understood: 1, the first of them line 7 of T:\\TOLVARN.LOG\n\n'
summary=$summary'sender          forwarded     held  first seen           last seen            on the list\n'
summary=$summary'+46087654321            0        1  2026-12-21 09:10:00  2026-12-21 09:10:00  yes\n'
summary=$summary'+46705550123            1        0  2026-12-20 08:05:10  2026-12-20 08:05:10  no\n'
run_options T 0 "$summary" '' --summary
end_case

# A rotated log under a name that is no DOS name, and one on standard input.
begin_case SummaryOfHostFilesAndStandardInput
put T/TOLVARN.CFG "$config"
put T/NUMBERS.TXT "$number_list"
put T/rotated.log.1 "$activity_log"
put .input "$activity_log"
run_options T 0 'day,forwarded,held\r\n2026-12-20,2,0\r\n2026-12-21,0,2\r\n' '' --summary --by-day --csv rotated.log.1 -
end_case

# A reader that has had enough (a pipe to head, or to more) ends it quietly.
begin_case AReaderThatGoesAwayEndsTheSummaryQuietly
put T/TOLVARN.CFG "$config"
put T/NUMBERS.TXT "$number_list"
i=0
while [ "$i" -lt 3000 ]; do
  printf 'Fax received at 08:00:00 on 12-20-2026 from +4670%07d was forwarded\r\n' "$i"
  i=$((i + 1))
done >"$case_dir/T/TOLVARN.LOG"
first=$( (cd "$case_dir/T" && { wine "$TOLVARN_EXE" --summary 2>"$case_dir/.error"; echo "$?" >"$case_dir/.status"; } </dev/null | head -n 1))
[ "$first" = 'period: 2026-12-20 to 2026-12-20' ] || fail "first line: $first"
[ "$(cat "$case_dir/.status")" = 0 ] || fail "exit code $(cat "$case_dir/.status"), expected 0"
[ ! -s "$case_dir/.error" ] || fail "standard error: $(cat "$case_dir/.error")"
end_case

begin_case SummaryOfAMissingFile
put T/TOLVARN.CFG "$config"
run_options T 3 '' 'tolvarn: error 53: rotated.log.1: File not found\n' --summary rotated.log.1
end_case

finish
