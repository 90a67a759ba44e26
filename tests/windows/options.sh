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

usage='Usage: tolvarn [--time-limit SECONDS] [--check | --list | --hold ID... | --release ID... | --edit | --summary [--since DATE] [--until DATE] [--by-day | --by-week | --by-month] [--csv] [FILE...] | --help | --version]\n'

begin_case AMistypedOptionTouchesNothing
put T/TOLVARN.CFG "$config"
put T/FAXIN.LOG "$fax_log"
put T/NUMBERS.TXT "$number_list"
run_options T 3 '' "tolvarn: unknown option --chek; nothing was done\n$usage" --chek
expect_present T/FAXIN.LOG
expect_absent T/TOLVARN.LOG
end_case

# Windows has no session to set a run apart in: the time limit is refused,
# in one sentence, before anything is read.
begin_case TheTimeLimitIsRefused
put T/TOLVARN.CFG "$config"
put T/FAXIN.LOG "$fax_log"
put T/NUMBERS.TXT "$number_list"
run_options T 3 '' 'tolvarn: --time-limit: this system cannot end the work past a time limit; nothing was done\n' --time-limit 5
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

# Ids beyond ASCII, given by a POSIX caller in UTF-8 (Wine takes the
# arguments in the locale's character set): the list is in the OEM code page
# Wine runs in, so that is where they land, and what a run then matches.
export LC_ALL=C.UTF-8
oem_code_page=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v OEMCP \
  </dev/null 2>/dev/null | sed -n 's/.*OEMCP.*REG_SZ[[:space:]]*\([0-9]*\).*/\1/p')
# The u with diaeresis in that code page, as octal for printf %b: the
# answers, redirected, hold it as that byte.
u_octal=$(printf 'ü' | iconv -f UTF-8 -t "CP$oem_code_page" | od -An -to1 | tr -d ' \n')
# A character it lacks, whose best fit would be c.
printf 'č' | iconv -f UTF-8 -t "CP$oem_code_page" >/dev/null 2>&1 &&
  echo "FAIL code page $oem_code_page has č: the cases below need a character it lacks"

# run_decision DIRECTORY EXIT: a plain run there decides as expected.
run_decision() {
  (cd "$case_dir/$1" && wine "$TOLVARN_EXE" </dev/null >/dev/null 2>&1)
  code=$?
  [ "$code" -eq "$2" ] || fail "the run's exit code $code, expected $2"
}

oem_fax_log='12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 M\0'$u_octal'ller"\r\n'

begin_case AnIdBeyondAsciiIsHeldInTheOemCodePage
[ -n "$u_octal" ] || fail "no OEM code page from Wine's registry"
put T/TOLVARN.CFG "$config"
put T/NUMBERS.TXT 'A\r\nEOF\r\n'
put T/FAXIN.LOG "$oem_fax_log"
run_decision T 1
put T/FAXIN.LOG "$oem_fax_log"
run_options T 0 "M\0${u_octal}ller: held\n+46705550123: held\n" '' --hold Müller +46705550123
expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" "A\r\nM\0${u_octal}ller\r\n+46705550123\r\nEOF\r\n"
run_decision T 2
put T/FAXIN.LOG "$oem_fax_log"
run_options T 0 "M\0${u_octal}ller: released\n" '' --release Müller
expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" 'A\r\n+46705550123\r\nEOF\r\n'
run_decision T 1
end_case

# Best fit would hold Novacek, an id that is not the one meant: refused.
begin_case AnIdWithACharacterTheCodePageLacksIsRefused
put T/TOLVARN.CFG "$config"
put T/NUMBERS.TXT 'A\r\nEOF\r\n'
run_options T 3 '' "tolvarn: argument 3, Nova?ek, holds a character that code page $oem_code_page lacks; nothing was done\n$usage" \
  --hold B Novaček
expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" 'A\r\nEOF\r\n'
end_case

# A run passes its arguments over, a hook's path with such a character too.
begin_case ARunTakesAnyArgument
put T/TOLVARN.CFG "$config"
put T/NUMBERS.TXT 'A\r\nEOF\r\n'
put T/FAXIN.LOG "$fax_log"
(cd "$case_dir/T" && wine "$TOLVARN_EXE" 'C:\faxes\č.tif' </dev/null >/dev/null 2>&1)
code=$?
[ "$code" -eq 1 ] || fail "exit code $code, expected 1"
expect_absent T/FAXIN.LOG
end_case

# Standard input from a pipe is bytes, taken as they are, and so is
# standard output to a file: the id's OEM letter as its byte.
begin_case IdsFromAPipeAreBytes
put T/TOLVARN.CFG "$config"
put T/NUMBERS.TXT 'EOF\r\n'
put .input 'M\201ller\r\n'
run_options T 0 'M\201ller: held\n' '' --hold -
expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" 'M\201ller\r\nEOF\r\n'
end_case

# A host file named beyond ASCII, as the OEM code page names it.
begin_case SummaryOfAHostFileNamedBeyondAscii
put T/TOLVARN.CFG "$config"
put T/NUMBERS.TXT "$number_list"
put T/Müller.log "$activity_log"
run_options T 0 'day,forwarded,held\r\n2026-12-20,1,0\r\n2026-12-21,0,1\r\n' '' --summary --by-day --csv Müller.log
end_case

finish
