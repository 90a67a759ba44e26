#!/bin/sh
# One row of TOLVARN.EXE's tests under DOSBox. Each case lays its files on a
# drive C: of its own and runs TOLVARN.EXE there under DOSBox; the POSIX
# build runs on a copy of the same files (TOLVARN_DRIVE_C) and gives the
# expected output: the errorlevel, standard output and every file after the
# run must be the same, byte for byte, with only dates and times masked.
# Usage: program_rows.sh ROW BUILD-DIRECTORY POSIX-BINARY
set -eu
row=$1
build=$2
posix=$3
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -x "$posix" ]; then
  echo "no POSIX build at $posix: build it first (cmake -S . -B build)" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  printf "FAIL (%s, %s): %s\n" "$row" "$case_name" "$*" >&2
  failures=$((failures + 1))
}

# A case's drives: C: (and U: when a case puts files there) as laid out, the
# POSIX build's copies, and T: for DOSBox's tools and what a run leaves.
begin_case() {
  case_name=$1
  case_dir=$scratch/$1
  mkdir -p "$case_dir/c" "$case_dir/t"
  cp "$build/TOLVARN.EXE" "$build/SCRDUMP.COM" "$build/BREAKIN.COM" "$build/KEYIN.COM" \
    "$build/PROBE.COM" "$build/V86ON.COM" "$case_dir/t/"
}

# put DRIVE/PATH TEXT: TEXT through printf's escapes, as a file of the case.
put() {
  mkdir -p "$(dirname "$case_dir/$1")"
  # shellcheck disable=SC2059 # the text is a format by design
  printf "$2" >"$case_dir/$1"
}

# The DOSBox side: the batch file's lines (CR LF each) run with C: current,
# then T:\DONE.TXT. With v86 set, V86ON.COM first puts DOS into V86 mode
# under the EMS's VCPI server, as EMM386 runs it; its line goes to V86.TXT.
dos_batch() {
  printf '@ECHO OFF\r\nC:\r\n' >"$case_dir/t/RUN.BAT"
  [ -z "${v86:-}" ] || printf 'T:\\V86ON.COM > T:\\V86.TXT\r\n' >>"$case_dir/t/RUN.BAT"
  for line in "$@"; do printf '%s\r\n' "$line" >>"$case_dir/t/RUN.BAT"; done
  printf 'ECHO done>T:\\DONE.TXT\r\n' >>"$case_dir/t/RUN.BAT"
  mounts="c=$case_dir/c"
  [ -d "$case_dir/u" ] && mounts="$mounts u=$case_dir/u"
  TOLVARN_DOSBOX_MOUNTS=$mounts sh "$here/dosbox-run" "$case_dir/t" RUN.BAT 60 ||
    fail "DOSBox did not finish"
  if [ -n "${v86:-}" ] && [ "$(cat "$case_dir/t/V86.TXT" 2>/dev/null)" != "$(printf 'v86 on\r')" ]; then
    fail "DOS not in V86 mode: [$(cat "$case_dir/t/V86.TXT" 2>/dev/null)]"
  fi
}

# Dates and times masked; nothing else.
masked() {
  LC_ALL=C sed -e 's/[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]/<date>/g' \
    -e 's/[0-9][0-9]:[0-9][0-9]:[0-9][0-9]/<time>/g' "$1"
}

same_bytes() {
  masked "$2" >"$scratch/.left"
  masked "$3" >"$scratch/.right"
  cmp -s "$scratch/.left" "$scratch/.right" ||
    fail "$1 differs: DOS [$(od -An -c "$2" | tr -s ' ' | head -c 600)] POSIX [$(od -An -c "$3" | tr -s ' ' | head -c 600)]"
}

# The files of a drive, as names relative to it.
files_of() { (cd "$1" && find . -type f | LC_ALL=C sort); }

# compare DRIVE EXCEPT...: the DOS drive after the run against the POSIX one,
# every file's bytes but those named (paths relative to the drive).
compare_drive() {
  drive=$1
  shift
  # The one file each build names its own way: the list's change lock, an
  # 8.3 name on DOS (docs/MSDOS.md), a dot file on POSIX; there or not alike.
  files_of "$case_dir/$drive" | grep -v '/[0-9A-F]\{8\}\.[$]LK$' >"$scratch/.dos-files" || true
  files_of "$case_dir/posix-$drive" | grep -v '/\.[^/]*\.tolvarn-lock$' >"$scratch/.posix-files" || true
  dos_locks=$(files_of "$case_dir/$drive" | grep -c '/[0-9A-F]\{8\}\.[$]LK$' || true)
  posix_locks=$(files_of "$case_dir/posix-$drive" | grep -c '/\.[^/]*\.tolvarn-lock$' || true)
  [ "$dos_locks" = "$posix_locks" ] || fail "$dos_locks change locks on DOS, $posix_locks on POSIX"
  cmp -s "$scratch/.dos-files" "$scratch/.posix-files" ||
    fail "drive $drive holds [$(tr '\n' ' ' <"$scratch/.dos-files")], POSIX's [$(tr '\n' ' ' <"$scratch/.posix-files")]"
  while read -r file; do
    [ -f "$case_dir/posix-$drive/$file" ] || continue
    same_bytes "$drive/$file" "$case_dir/$drive/$file" "$case_dir/posix-$drive/$file"
  done <"$scratch/.dos-files"
}

# run_both EXIT [DIRECTORY] -- ARGUMENTS...: runs TOLVARN on the POSIX copy
# and under DOSBox in DIRECTORY of C: (default the root), standard output
# redirected, standard input the file of C:'s root that `input` names (or
# none); both must end with EXIT, give the same output and leave the same
# files.
run_both() {
  expected=$1
  shift
  directory=
  if [ "$1" != -- ]; then
    directory=$1
    shift
  fi
  shift
  cp -a "$case_dir/c" "$case_dir/posix-c"
  [ -d "$case_dir/u" ] && cp -a "$case_dir/u" "$case_dir/posix-u"
  status=0
  (cd "$case_dir/posix-c/$directory" &&
    TOLVARN_DRIVE_C=$case_dir/posix-c TOLVARN_DRIVE_U=$case_dir/posix-u \
      "$posix" "$@" <"${input:+$case_dir/posix-c/}${input:-/dev/null}" >"$case_dir/posix.out" \
      2>"$case_dir/posix.err") || status=$?
  [ "$status" -eq "$expected" ] || fail "the POSIX build ended with $status, expected $expected"
  dos_directory=$(printf '%s' "$directory" | tr / "\\\\")
  # PROBE.COM before (with DOS's break checking switched on) and after: the
  # run gives back memory, vectors, break checking and A20 as it found them.
  dos_batch 'T:\PROBE.COM ON > T:\PROBE1.TXT' CLS "CD \\$dos_directory" \
    "T:\\TOLVARN.EXE $*${input:+ < C:\\$input} > T:\\OUT.TXT" \
    'CALL T:\ERRLVL.BAT T:\LEVEL.TXT' T: SCRDUMP.COM 'T:\PROBE.COM > T:\PROBE2.TXT'
  cmp -s "$case_dir/t/PROBE1.TXT" "$case_dir/t/PROBE2.TXT" ||
    fail "after the run [$(cat "$case_dir/t/PROBE2.TXT")], before [$(cat "$case_dir/t/PROBE1.TXT")]"
  level=$(tr -d '\r\n ' <"$case_dir/t/LEVEL.TXT" 2>/dev/null || echo none)
  [ "$level" = "$expected" ] || fail "errorlevel $level, expected $expected"
  if [ -n "${host_names:-}" ]; then
    # --check's four lines of the files (the configuration, the fax
    # reception log, the number list, the activity log) end with the host's
    # name of each: a path under the drive's directory on POSIX, the true
    # name (60h) on DOS. Those lines may differ there and only there: the
    # POSIX name of a file in C:'s root, made the DOS one, must give DOS's.
    LC_ALL=C sed -E "/^(TOLVARN.CFG|fax reception log|number list|activity log) /s|$case_dir/posix-c/([^ /]*)|C:\\\\\\1|" \
      "$case_dir/posix.out" >"$case_dir/posix.dos-names"
    mv "$case_dir/posix.dos-names" "$case_dir/posix.out"
  fi
  if [ -n "${fallback_editor:-}" ]; then
    sed 's|^             else sensible-editor, /usr/bin/editor or vi; on saving, the$|             else EDIT; on saving, the|' \
      "$case_dir/posix.out" >"$case_dir/posix.dos-editor"
    cmp -s "$case_dir/posix.dos-editor" "$case_dir/posix.out" &&
      fail "the POSIX build's help names no fallback editor where expected"
    mv "$case_dir/posix.dos-editor" "$case_dir/posix.out"
  fi
  same_bytes "standard output" "$case_dir/t/OUT.TXT" "$case_dir/posix.out"
  # Standard error is the console on DOS (COMMAND.COM cannot redirect it):
  # the screen, cleared before, shows the POSIX build's standard error, line
  # for line (CR LF and trailing blanks are not on a screen). A plain run
  # writes no failure line to a console, and draws nothing with standard
  # output redirected: its screen stays empty.
  if [ -s "$case_dir/t/SCREEN.DMP" ]; then
    screen_text "$case_dir/t/SCREEN.DMP" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$scratch/.screen"
    if [ $# -eq 0 ]; then
      : >"$scratch/.errors"
    else
      tr -d '\r' <"$case_dir/posix.err" | fold -w 80 | sed 's/ *$//' >"$scratch/.errors"
    fi
    cmp -s "$scratch/.screen" "$scratch/.errors" ||
      fail "the screen shows [$(cat "$scratch/.screen")], the POSIX build's standard error [$(cat "$scratch/.errors")]"
  else
    fail "no screen dump"
  fi
  compare_drive c
  [ -d "$case_dir/u" ] && compare_drive u
  return 0
}

# The screen as SCRDUMP.COM left it: one line per row, each cell as its
# character, trailing blanks dropped.
screen_text() {
  od -An -v -tu1 "$1" | tr -s ' ' '\n' | sed '/^$/d' |
    awk 'NR % 2 == 1 { printf "%c", $1 + 0 } NR % 160 == 0 { print "" }' | sed 's/ *$//'
}

# The attribute of each row's cells as "row column attribute" lines.
screen_attributes() {
  od -An -v -tu1 "$1" | tr -s ' ' '\n' | sed '/^$/d' |
    awk 'NR % 2 == 0 { cell = (NR / 2) - 1; printf "%d %d %d\n", int(cell / 80) + 1, cell % 80 + 1, $1 }'
}

# expect_screen LINE-COLOUR...: each "TEXT|ATTRIBUTE" is one row from the
# top: its text exactly, every character but blanks in that attribute; every
# cell of the screen on black; the rows below the given ones empty.
expect_screen() {
  dump=$case_dir/t/SCREEN.DMP
  [ -s "$dump" ] || { fail "no screen dump"; return 0; }
  screen_text "$dump" >"$scratch/.screen"
  screen_attributes "$dump" >"$scratch/.attributes"
  n=0
  for shown in "$@"; do
    n=$((n + 1))
    text=${shown%|*}
    attribute=${shown##*|}
    got=$(sed -n "${n}p" "$scratch/.screen")
    [ "$got" = "$text" ] || fail "screen row $n: [$got], expected [$text]"
    wrong=$(awk -v row="$n" -v attribute="$attribute" -v text="$text" \
      '$1 == row && $2 <= length(text) && substr(text, $2, 1) != " " && $3 != attribute { print $2 ":" $3 }' \
      "$scratch/.attributes" | head -n 5 | tr '\n' ' ')
    [ -z "$wrong" ] || fail "screen row $n: attributes (column:attribute) $wrong, expected $attribute"
  done
  rest=$(sed -n "$((n + 1)),25p" "$scratch/.screen" | tr -d '\n')
  [ -z "$rest" ] || fail "screen rows below the report hold [$rest]"
  background=$(awk '$3 >= 16 { print $1 ":" $2 }' "$scratch/.attributes" | head -n 5 | tr '\n' ' ')
  [ -z "$background" ] || fail "cells not on black: $background"
}

sender='+46705550123'
listed='+46315550199'
fax_log() {
  printf '12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 %s OK"\\r\\n' "$1"
}
number_list='+46087654321\r\n+46315550199\r\nEOF\r\n'
config='FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
earlier='Fax received at 09:26:53 on 03-14-1995 from X was forwarded\r\n'

forward_files() {
  put c/TOLVARN.CFG "$config"
  put c/FAXIN.LOG "$(fax_log "$sender")"
  put c/NUMBERS.TXT "$number_list"
}

# long_list [FILE]: a number list long enough that reading it outlasts a few clock ticks by
# far (about 1.5 s under DOSBox; the break comes 3 ticks after the start).
long_list() {
  awk 'BEGIN { for (i = 0; i < 300000; i++) printf "+4608%07d\r\n", i; printf "EOF\r\n" }' \
    >"${1:-$case_dir/c/NUMBERS.TXT}"
}

# heap_limited KIB FILE: TOLVARN.EXE copied to FILE with a heap of KIB KiB.
# The image's header (at the end of the MZ load module, the loader's) gives
# the smallest and the largest heap the loader is to take; both set to KIB,
# the XMS block is the image and exactly that heap.
heap_limited() {
  cp "$build/TOLVARN.EXE" "$2"
  last=$(od -An -tu2 -j2 -N2 "$2" | tr -d ' ')
  pages=$(od -An -tu2 -j4 -N2 "$2" | tr -d ' ')
  image=$((pages * 512))
  [ "$last" -eq 0 ] || image=$(((pages - 1) * 512 + last))
  [ "$(dd if="$2" bs=1 skip="$image" count=4 2>/dev/null)" = TVIM ] ||
    fail "no image header at $image of TOLVARN.EXE"
  for field in 20 24; do
    # shellcheck disable=SC2059 # octal escapes made here
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) \
      $(($1 >> 16 & 255)) $(($1 >> 24)))" |
      dd of="$2" bs=1 seek=$((image + field)) conv=notrunc 2>/dev/null
  done
}

# expect_level FILE LEVEL: the errorlevel ERRLVL.BAT wrote into T:FILE.
expect_level() {
  got=$(tr -d '\r\n ' <"$case_dir/t/$1" 2>/dev/null || echo none)
  [ "$got" = "$2" ] || fail "$1: errorlevel $got, expected $2"
}

# The scenario table the Windows build runs, each case on DOS against POSIX.
scenario_table() {
  begin_case NoMatchCreatesTheLog
  forward_files
  run_both 1 --

  begin_case MatchAppendsToAnExistingLog
  forward_files
  put c/FAXIN.LOG "$(fax_log "$listed")"
  put c/TOLVARN.LOG "$earlier"
  run_both 2 --

  begin_case LogEndingInCtrlZIsContinuedThere
  forward_files
  put c/TOLVARN.LOG "$earlier\032"
  run_both 1 --

  begin_case NoFaxReceived
  forward_files
  rm "$case_dir/c/FAXIN.LOG"
  put c/TOLVARN.LOG "$earlier"
  run_both 3 --

  begin_case NoConfigurationInAnEmptyDirectory
  run_both 3 --

  begin_case NoNumberList
  forward_files
  rm "$case_dir/c/NUMBERS.TXT"
  run_both 3 --

  begin_case NumberListWithoutItsMarker
  forward_files
  put c/NUMBERS.TXT '+46087654321\r\n+46401122334\r\n'
  run_both 3 --

  begin_case WildcardInTheFaxLogPath
  forward_files
  put c/TOLVARN.CFG 'C:\\FAX*.LOG\r\nC:\\NUMBERS.TXT\r\nC:\\TOLVARN.LOG\r\n'
  run_both 3 --

  begin_case MalformedFaxLogPathIsTheFatalStop
  forward_files
  put c/TOLVARN.CFG 'C:\\ FAX\\IN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
  run_both 255 --

  begin_case MissingDrive
  forward_files
  put c/TOLVARN.CFG 'Q:\\FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
  run_both 3 --

  begin_case MissingDirectory
  forward_files
  put c/TOLVARN.CFG 'C:\\NODIR\\FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
  run_both 3 --

  begin_case OneFileNamedByTwoPaths
  forward_files
  put c/TOLVARN.CFG 'FAXIN.LOG\r\ntolvarn.log\r\nTOLVARN.LOG\r\n'
  run_both 3 --

  # Not here: the read-only fax log and activity log. DOSBox keeps no
  # read-only attribute (a mounted file is deleted and written whatever its
  # mode); the fake DOS's rows run those (tests/dos/msdos).

  begin_case ActivityLogOnTheNulDevice
  forward_files
  put c/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.TXT\r\nNUL\r\n'
  run_both 1 --

  begin_case RelativeAbsoluteAndSecondDrivePaths
  put c/WORK/TOLVARN.CFG 'u:\\inbox\\faxin.log\r\n..\\LISTS\\numbers.txt\r\nC:\\LOGS\\TOLVARN.LOG\r\n'
  put c/LISTS/NUMBERS.TXT "$number_list"
  mkdir -p "$case_dir/c/LOGS"
  put u/INBOX/FAXIN.LOG "$(fax_log "$listed")"
  run_both 2 WORK --

  begin_case LowerCaseNamesOnTheDisk
  put c/tolvarn.cfg "$config"
  put c/faxin.log "$(fax_log "$sender")"
  put c/numbers.txt "$number_list"
  run_both 1 --

  begin_case SecondRunRightAfterASuccessfulOne
  forward_files
  run_both 1 --
  rm -rf "$case_dir/posix-c"
  run_both 3 --
}

hundred_runs() {
  # A hundred and eleven runs in one DOSBox start: a break, then ten rounds
  # of eleven: a forward, a hold, a failure, the fatal stop, --version, a processor fault,
  # a refusal of the loader or a run out of memory, a refused option, a
  # list change and its undoing, the runtime's memory refusal or an unknown
  # option. PROBE.COM after each round must find conventional, upper and XMS
  # memory and the vectors as before the first.
  begin_case HundredRuns
  forward_files
  cp "$case_dir/c/FAXIN.LOG" "$case_dir/t/FAX.SAV"
  put t/FAXM.SAV "$(fax_log "$listed")"
  put c/FATAL/TOLVARN.CFG 'C:\\ FAX\\IN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
  put c/LONG/TOLVARN.CFG "$config"
  put c/LONG/FAXIN.LOG "$(fax_log "$sender")"
  long_list "$case_dir/c/LONG/NUMBERS.TXT"
  cp "$build/DOSTEST.EXE" "$case_dir/t/"
  heap_limited 3 "$case_dir/t/HEAP3.EXE"
  heap_limited 1 "$case_dir/t/HEAP1.EXE"
  # BREAKIN.COM stays resident before the first probe and breaks the first
  # run, on the long list; as a resident program it can raise one break.
  set -- 'T:\BREAKIN.COM' 'T:\PROBE.COM ON > T:\P00.TXT' 'CD \LONG' 'T:\TOLVARN.EXE > T:\O0000.TXT' \
    'CALL T:\ERRLVL.BAT T:\E0000.TXT' "CD \\"
  expected=
  faults='DIVIDE TRAP PROTECTION'
  round=0
  while [ "$round" -lt 10 ]; do
    round=$((round + 1))
    r=$(printf '%02d' "$round")
    fault=$(echo "$faults" | cut -d' ' -f$((round % 3 + 1)))
    number=$(printf '+4670%07d' "$round")
    if [ $((round % 2)) -eq 1 ]; then
      seventh='VER SET 2 10|T:\TOLVARN.EXE|VER SET 5 0'
      seventh_level=255
      eleventh='T:\HEAP1.EXE'
      eleventh_level=255
    else
      seventh='T:\HEAP3.EXE'
      seventh_level=3
      eleventh='T:\TOLVARN.EXE --frobnicate'
      eleventh_level=3
    fi
    n=0
    for run in 'COPY T:\FAX.SAV FAXIN.LOG > NUL|T:\TOLVARN.EXE' \
      'COPY T:\FAXM.SAV FAXIN.LOG > NUL|T:\TOLVARN.EXE' \
      'T:\TOLVARN.EXE' \
      "CD \\FATAL|T:\\TOLVARN.EXE|CD \\" \
      'T:\TOLVARN.EXE --version' \
      "T:\\DOSTEST.EXE $fault" \
      "COPY T:\\FAX.SAV FAXIN.LOG > NUL|$seventh" \
      'T:\TOLVARN.EXE --hold +46700000000 EOF' \
      "T:\\TOLVARN.EXE --hold $number" \
      "T:\\TOLVARN.EXE --release $number" \
      "$eleventh"; do
      n=$((n + 1))
      k=$(printf '%02d' "$n")
      # Every line of the run but a COPY, CD or VER gets the redirection.
      old_ifs=$IFS
      IFS='|'
      for line in $run; do
        case $line in
        COPY* | CD* | VER* | *BREAKIN*) set -- "$@" "$line" ;;
        *) set -- "$@" "$line > T:\\O$r$k.TXT" ;;
        esac
      done
      IFS=$old_ifs
      set -- "$@" "CALL T:\\ERRLVL.BAT T:\\E$r$k.TXT"
    done
    expected="$expected $r:1 $r:2 $r:3 $r:255 $r:0 $r:255 $r:$seventh_level $r:3 $r:0 $r:0 $r:$eleventh_level"
    set -- "$@" "T:\\PROBE.COM > T:\\P$r.TXT"
  done
  dos_batch "$@"
  for round in $(seq -w 1 10); do
    n=0
    for pair in $expected; do
      [ "${pair%:*}" = "$round" ] || continue
      n=$((n + 1))
      expect_level "E$round$(printf '%02d' "$n").TXT" "${pair#*:}"
    done
    [ "$n" = 11 ] || fail "round $round: $n runs checked, expected 11"
    cmp -s "$case_dir/t/P00.TXT" "$case_dir/t/P$round.TXT" ||
      fail "after round $round [$(cat "$case_dir/t/P$round.TXT")], before [$(cat "$case_dir/t/P00.TXT")]"
  done
  grep -q 'break 1' "$case_dir/t/P00.TXT" || fail "break checking not on before: $(cat "$case_dir/t/P00.TXT")"
  expect_level E0000.TXT 0
  [ "$(cat "$case_dir/t/O0000.TXT")" = '*Break*' ] || fail "the break: [$(cat "$case_dir/t/O0000.TXT")]"
  grep -q '^TOLVARN: processor fault 0D ' "$case_dir/t/O0206.TXT" || fail "round 2's fault: [$(cat "$case_dir/t/O0206.TXT")]"
  # shellcheck disable=SC2059 # the list holds printf's escapes
  printf "$number_list" | cmp -s - "$case_dir/c/NUMBERS.TXT" ||
    fail "the list after every change undone: [$(cat "$case_dir/c/NUMBERS.TXT")]"
}

case $row in
scenarios)
  scenario_table
  ;;
break)
  # Ctrl+Break (INT 1Bh, raised by BREAKIN.COM from the clock) while the run
  # reads a long number list: "*Break*" where the cursor stood, exit code 0,
  # the log as created so far, nothing deleted; as the POSIX build's break.
  begin_case BreakWhileReadingTheList
  forward_files
  long_list
  dos_batch 'T:\BREAKIN.COM' 'T:\PROBE.COM ON > T:\PROBE1.TXT' 'T:\TOLVARN.EXE > T:\OUT.TXT' \
    'CALL T:\ERRLVL.BAT T:\LEVEL.TXT' 'T:\PROBE.COM > T:\PROBE2.TXT'
  cmp -s "$case_dir/t/PROBE1.TXT" "$case_dir/t/PROBE2.TXT" ||
    fail "after the run [$(cat "$case_dir/t/PROBE2.TXT")], before [$(cat "$case_dir/t/PROBE1.TXT")]"
  level=$(tr -d '\r\n ' <"$case_dir/t/LEVEL.TXT")
  [ "$level" = 0 ] || fail "errorlevel $level, expected 0"
  [ "$(cat "$case_dir/t/OUT.TXT")" = '*Break*' ] || fail "output [$(cat "$case_dir/t/OUT.TXT")]"
  printf '**** TOLVARN LOG Created on <date> at <time> ****\r\n \r\n' >"$scratch/.header"
  masked "$case_dir/c/TOLVARN.LOG" | cmp -s - "$scratch/.header" ||
    fail "log [$(cat "$case_dir/c/TOLVARN.LOG")]"
  for kept in FAXIN.LOG NUMBERS.TXT; do
    [ -f "$case_dir/c/$kept" ] || fail "$kept was deleted"
  done
  ;;
batch)
  # FAXHOOK.BAT as a fax server's hook runs it: DOS's own IF ERRORLEVEL,
  # highest first, one branch for each outcome.
  for outcome in 1:FORWARD 2:KEEP 3:FAILED 255:FATAL 0:BROKEN; do
    begin_case "Hook$outcome"
    forward_files
    case $outcome in
    2:*) put c/FAXIN.LOG "$(fax_log "$listed")" ;;
    3:*) rm "$case_dir/c/NUMBERS.TXT" ;;
    255:*) put c/TOLVARN.CFG 'C:\\ FAX\\IN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n' ;;
    0:*) long_list ;;
    esac
    cp "$here/FAXHOOK.BAT" "$case_dir/c/FAXHOOK.BAT"
    breakin=
    [ "${outcome%%:*}" = 0 ] && breakin='T:\BREAKIN.COM'
    dos_batch "$breakin" "SET PATH=T:\\;Z:\\" 'COMMAND /C FAXHOOK.BAT > T:\HOOK.TXT'
    # The break's "*Break*" ends no line: the hook's own line follows it.
    last=$(tr -d '\r' <"$case_dir/t/HOOK.TXT" | sed '/^$/d' | tail -n 1)
    case $last in
    "OUTCOME: ${outcome#*:}" | "*Break*OUTCOME: ${outcome#*:}") ;;
    *) fail "the hook ended with [$last]" ;;
    esac
  done
  ;;
options)
  # The options on the same files; their output and their changes to the
  # list, byte for byte the POSIX build's.
  begin_case List
  forward_files
  put c/NUMBERS.TXT '+46087654321\r\n+4631 5550199\r\n\r\n+46315550199\r\nEOF\r\n'
  run_both 0 -- --list

  begin_case ListUnreadable
  run_both 3 -- --list

  begin_case Summary
  forward_files
  put c/TOLVARN.LOG "$(printf '**** TOLVARN LOG Created on 12-20-2026 at 08:00:00 ****\r\n \r\n')$(printf 'Fax received at 09:26:53 on 12-21-2026 from %s was forwarded\r\n' "$sender")$(printf 'Fax received at 10:00:00 on 12-22-2026 from %s was not forwarded\r\n' "$listed")"
  run_both 0 -- --summary

  begin_case SummaryByDayAsCsv
  forward_files
  put c/TOLVARN.LOG "$(printf 'Fax received at 09:26:53 on 12-21-2026 from %s was forwarded\r\n' "$sender")"
  run_both 0 -- --summary --by-day --csv

  begin_case Hold
  forward_files
  run_both 0 -- --hold +46705550123 +46315550199

  # What follows the end marker is copied from the old list in blocks, not
  # read as items: kept byte for byte, as on POSIX.
  begin_case HoldKeepsWhatFollowsTheEndMarker
  forward_files
  {
    printf '+46087654321\r\nEOF\r\n'
    awk 'BEGIN { for (i = 0; i < 2000; i++) printf "after %05d\r\n", i }'
  } >"$case_dir/c/NUMBERS.TXT"
  run_both 0 -- --hold +46705550123

  begin_case HoldRefused
  forward_files
  run_both 3 -- --hold +46700000000 EOF

  begin_case HoldFromStandardInput
  forward_files
  put c/IDS.TXT '+46705550123\r\n+46315550199\r\n+46700000001\r\n'
  input=IDS.TXT
  run_both 0 -- --hold -
  input=

  begin_case Release
  forward_files
  run_both 0 -- --release +46315550199 +46700000000

  begin_case ReleaseWithoutAList
  run_both 3 -- --release +46315550199

  begin_case UnknownOptionIsRefused
  forward_files
  run_both 3 -- --frobnicate

  begin_case Version
  run_both 0 -- --version

  # --help names the editor --edit falls back to, each host's own (vi and
  # its kin on POSIX, EDIT on DOS): that line may differ and only there.
  begin_case Help
  fallback_editor=1
  run_both 0 -- --help
  fallback_editor=

  begin_case Check
  forward_files
  host_names=1
  run_both 0 -- --check

  begin_case CheckWithoutAList
  forward_files
  rm "$case_dir/c/NUMBERS.TXT"
  run_both 3 -- --check
  host_names=
  ;;
screen)
  # The screen of a run: characters and attributes as the terminal shows
  # them, each line in its colour on black.
  begin_case NoMatchScreen
  forward_files
  dos_batch 'T:\TOLVARN.EXE' 'T:' 'SCRDUMP.COM'
  expect_screen 'NO MATCH DETECTED|14' '|15' 'TOLVARN V1.00 beta|9' \
    'Fax forwarding filter - TOLVARN developers|9' '|9' 'EXITING WITH ERRORLEVEL 1|12'

  begin_case MatchScreen
  forward_files
  put c/FAXIN.LOG "$(fax_log "$listed")"
  dos_batch 'T:\TOLVARN.EXE' 'T:' 'SCRDUMP.COM'
  expect_screen 'MATCH DETECTED|14' '|14' 'TOLVARN V1.00 beta|9' \
    'Fax forwarding filter - TOLVARN developers|9' '|9' 'EXITING WITH ERRORLEVEL 2|12'

  begin_case FailedRunKeepsTheColourItFound
  forward_files
  rm "$case_dir/c/NUMBERS.TXT"
  dos_batch 'T:\TOLVARN.EXE' 'T:' 'SCRDUMP.COM'
  expect_screen 'File Not Found ERROR.....Check configuration file|7' '|7' \
    'Check path and file name of number data file|7' '|7' 'EXITING WITH ERRORLEVEL 3|7'

  begin_case FatalStopPromptsForAKey
  forward_files
  put c/TOLVARN.CFG 'C:\\ FAX\\IN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
  dos_batch 'T:\KEYIN.COM x' 'T:\TOLVARN.EXE' 'CALL T:\ERRLVL.BAT T:\LEVEL.TXT' 'T:' 'SCRDUMP.COM'
  [ "$(tr -d '\r\n ' <"$case_dir/t/LEVEL.TXT")" = 255 ] || fail "errorlevel $(cat "$case_dir/t/LEVEL.TXT")"
  address=$(screen_text "$case_dir/t/SCREEN.DMP" | sed -n 4p | sed 's/.* at address //')
  expect_screen 'File Not Found ERROR.....Check configuration file|7' '|7' '|7' \
    "Bad file name in module TOLVARN1 at address $address|7" '|7' 'Press any key to return to system|7'
  printf '%s' "$address" | grep -Eq '^[0-9A-F]{4}:[0-9A-F]{4}$' || fail "address [$address]"

  begin_case BreakPromptsForAKey
  forward_files
  long_list
  # The break empties the keyboard buffer, then the prompt does: a key
  # typed between the two would be lost.
  dos_batch 'T:\BREAKIN.COM' 'T:\KEYIN.COM x 2' 'T:\TOLVARN.EXE' 'CALL T:\ERRLVL.BAT T:\LEVEL.TXT' 'T:' \
    'SCRDUMP.COM'
  [ "$(tr -d '\r\n ' <"$case_dir/t/LEVEL.TXT")" = 0 ] || fail "errorlevel $(cat "$case_dir/t/LEVEL.TXT")"
  expect_screen '*Break*|7' 'Press any key to return to system|7'
  ;;
cpu386)
  # The interpreting core as a 386: a decided run, a trapped one (the
  # exception path) and an option.
  TOLVARN_DOSBOX_CPU="core=normal cputype=386 cycles=max"
  export TOLVARN_DOSBOX_CPU
  begin_case ForwardOnA386
  forward_files
  run_both 1 --

  begin_case NoNumberListOnA386
  forward_files
  rm "$case_dir/c/NUMBERS.TXT"
  run_both 3 --

  begin_case ListOnA386
  forward_files
  run_both 0 -- --list
  ;;
memory)
  # Out of memory. The heap lowered in the image's header (heap_limited):
  # with 3 KiB a run gets no memory for its first channel, error 7 in the
  # trap as the POSIX build's test of it has it (tests/run); with 4 KiB for
  # a channel after the activity log's, which the trap writes the line to
  # as well; with 1 KiB the runtime's own reserve for exceptions
  # does not fit, a fatal stop before the program starts, with the loader's
  # line. With 2 MiB of memory the loader finds no XMS block at all.
  begin_case OutOfMemory
  forward_files
  cp "$case_dir/c/FAXIN.LOG" "$case_dir/t/FAX.SAV"
  for kib in 1 3 4; do heap_limited "$kib" "$case_dir/t/HEAP$kib.EXE"; done
  set -- 'T:\PROBE.COM ON > T:\P1.TXT'
  for kib in 1 3 4; do
    set -- "$@" 'COPY T:\FAX.SAV FAXIN.LOG > NUL' "T:\\HEAP$kib.EXE > T:\\O$kib.TXT" \
      "CALL T:\\ERRLVL.BAT T:\\E$kib.TXT" "IF EXIST TOLVARN.LOG COPY TOLVARN.LOG T:\\L$kib.TXT > NUL" \
      'IF EXIST TOLVARN.LOG DEL TOLVARN.LOG' "T:\\PROBE.COM > T:\\P$kib.TXT"
  done
  dos_batch "$@"
  expect_level E1.TXT 255
  printf 'TOLVARN: not enough extended memory\r\n' | cmp -s - "$case_dir/t/O1.TXT" ||
    fail "heap of 1 KiB: output [$(cat "$case_dir/t/O1.TXT")]"
  [ ! -f "$case_dir/t/L1.TXT" ] || fail "heap of 1 KiB: an activity log was made"
  trapped='Out of Memory ERROR\r\n \r\nEXITING WITH ERRORLEVEL 3\r\n'
  for kib in 3 4; do
    expect_level "E$kib.TXT" 3
    # shellcheck disable=SC2059 # the text holds printf's escapes
    printf "$trapped" | cmp -s - "$case_dir/t/O$kib.TXT" ||
      fail "heap of $kib KiB: output [$(cat "$case_dir/t/O$kib.TXT")]"
  done
  [ ! -f "$case_dir/t/L3.TXT" ] || fail "heap of 3 KiB: an activity log was made"
  printf '**** TOLVARN LOG Created on <date> at <time> ****\r\n \r\nOut of Memory ERROR\r\n' \
    >"$scratch/.header"
  masked "$case_dir/t/L4.TXT" | cmp -s - "$scratch/.header" ||
    fail "heap of 4 KiB: the log holds [$(cat "$case_dir/t/L4.TXT" 2>/dev/null)]"
  [ -f "$case_dir/c/FAXIN.LOG" ] || fail "the fax log was deleted"
  for kib in 1 3 4; do
    cmp -s "$case_dir/t/P1.TXT" "$case_dir/t/P$kib.TXT" ||
      fail "heap of $kib KiB: after [$(cat "$case_dir/t/P$kib.TXT")], before [$(cat "$case_dir/t/P1.TXT")]"
  done

  # An option out of memory fails as options fail: errorlevel 3 and one line
  # on the screen, nothing answered, the list as it was. --summary over a
  # log of many senders, more than a heap of 32 KiB can tally; --hold on a
  # list longer than that heap holds.
  oom_line() {
    printf 'tolvarn: %s: not enough memory (error 7: Out of memory); nothing was done\n' "$1"
  }
  begin_case OptionsOutOfMemory
  forward_files
  awk 'BEGIN {
    for (i = 0; i < 4000; i++)
      printf "Fax received at 09:26:53 on 12-21-2026 from +4608%07d was forwarded\r\n", i
  }' >"$case_dir/c/TOLVARN.LOG"
  put c/LONG/TOLVARN.CFG "$config"
  put c/LONG/FAXIN.LOG "$(fax_log "$sender")"
  awk 'BEGIN { for (i = 0; i < 4000; i++) printf "+4609%07d\r\n", i; printf "EOF\r\n" }' \
    >"$case_dir/c/LONG/NUMBERS.TXT"
  cp "$case_dir/c/TOLVARN.LOG" "$case_dir/t/LOG.SAV"
  cp "$case_dir/c/LONG/NUMBERS.TXT" "$case_dir/t/LIST.SAV"
  heap_limited 32 "$case_dir/t/HEAP32.EXE"
  dos_batch 'T:\PROBE.COM ON > T:\P1.TXT' CLS 'T:\HEAP32.EXE --summary > T:\OS.TXT' \
    'CALL T:\ERRLVL.BAT T:\ES.TXT' T: SCRDUMP.COM 'COPY SCREEN.DMP SUMMARY.DMP > NUL' C: \
    'T:\PROBE.COM > T:\P2.TXT' 'CD \LONG' CLS 'T:\HEAP32.EXE --hold +46705550123 > T:\OH.TXT' \
    'CALL T:\ERRLVL.BAT T:\EH.TXT' T: SCRDUMP.COM 'T:\PROBE.COM > T:\P3.TXT'
  expect_level ES.TXT 3
  expect_level EH.TXT 3
  for dump in SUMMARY.DMP:--summary SCREEN.DMP:--hold; do
    screen_text "$case_dir/t/${dump%%:*}" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$scratch/.screen"
    oom_line "${dump#*:}" | fold -w 80 >"$scratch/.errors"
    cmp -s "$scratch/.screen" "$scratch/.errors" ||
      fail "${dump#*:}: the screen shows [$(cat "$scratch/.screen")]"
  done
  [ ! -s "$case_dir/t/OS.TXT" ] || fail "--summary answered [$(head -c 300 "$case_dir/t/OS.TXT")]"
  [ ! -s "$case_dir/t/OH.TXT" ] || fail "--hold answered [$(head -c 300 "$case_dir/t/OH.TXT")]"
  cmp -s "$case_dir/t/LOG.SAV" "$case_dir/c/TOLVARN.LOG" || fail "the activity log changed"
  cmp -s "$case_dir/t/LIST.SAV" "$case_dir/c/LONG/NUMBERS.TXT" || fail "the list changed"
  # Nothing new but the change lock beside the list.
  left=$(files_of "$case_dir/c" | grep -v -e '^\./\(LONG/\)\{0,1\}FAXIN\.LOG$' \
    -e '^\./\(LONG/\)\{0,1\}NUMBERS\.TXT$' -e '^\./\(LONG/\)\{0,1\}TOLVARN\.CFG$' \
    -e '^\./TOLVARN\.LOG$' -e '/[0-9A-F]\{8\}\.[$]LK$' | tr '\n' ' ')
  [ -z "$left" ] || fail "left on C: [$left]"
  for probe in P2 P3; do
    cmp -s "$case_dir/t/P1.TXT" "$case_dir/t/$probe.TXT" ||
      fail "$probe: after [$(cat "$case_dir/t/$probe.TXT")], before [$(cat "$case_dir/t/P1.TXT")]"
  done

  begin_case NoRoomForTheXmsBlock
  forward_files
  TOLVARN_DOSBOX_MEMORY=2
  export TOLVARN_DOSBOX_MEMORY
  dos_batch 'T:\PROBE.COM ON > T:\P1.TXT' 'T:\TOLVARN.EXE > T:\OUT.TXT' 'CALL T:\ERRLVL.BAT T:\LEVEL.TXT' \
    'T:\PROBE.COM > T:\P2.TXT'
  unset TOLVARN_DOSBOX_MEMORY
  expect_level LEVEL.TXT 255
  printf 'TOLVARN: not enough extended memory\r\n' | cmp -s - "$case_dir/t/OUT.TXT" ||
    fail "output [$(cat "$case_dir/t/OUT.TXT")]"
  if [ ! -f "$case_dir/c/FAXIN.LOG" ] || [ -f "$case_dir/c/TOLVARN.LOG" ]; then
    fail "the files changed"
  fi
  cmp -s "$case_dir/t/P1.TXT" "$case_dir/t/P2.TXT" ||
    fail "after [$(cat "$case_dir/t/P2.TXT")], before [$(cat "$case_dir/t/P1.TXT")]"
  ;;
hundred_runs)
  hundred_runs
  ;;
v86)
  # DOS in V86 mode under the EMS's VCPI server, as EMM386 runs it: the
  # scenario table, the hundred runs, an option, the break and --edit's
  # EXEC, each as on the raw switch.
  v86=1
  scenario_table
  hundred_runs

  begin_case Summary
  forward_files
  put c/TOLVARN.LOG "$earlier"
  run_both 0 -- --summary

  begin_case BreakWhileReadingTheList
  forward_files
  long_list
  dos_batch 'T:\BREAKIN.COM' 'T:\TOLVARN.EXE > T:\OUT.TXT' 'CALL T:\ERRLVL.BAT T:\LEVEL.TXT'
  expect_level LEVEL.TXT 0
  [ "$(cat "$case_dir/t/OUT.TXT")" = '*Break*' ] || fail "output [$(cat "$case_dir/t/OUT.TXT")]"

  # The editor, PROBE.COM, run by --edit: DOS's free memory and vectors the
  # same before and after, the editor in V86 mode as DOS is.
  begin_case EditRunsTheEditor
  forward_files
  cp "$build/VCPI.COM" "$case_dir/t/"
  dos_batch 'SET EDITOR=T:\PROBE.COM' 'T:\PROBE.COM > T:\P1.TXT' 'T:\TOLVARN.EXE --edit > T:\P2.TXT' \
    'CALL T:\ERRLVL.BAT T:\LEVEL.TXT' 'T:\PROBE.COM > T:\P3.TXT' 'SET EDITOR=T:\VCPI.COM' \
    'T:\TOLVARN.EXE --edit > T:\V.TXT'
  expect_level LEVEL.TXT 0
  grep -aq '^free ' "$case_dir/t/P2.TXT" || fail "the editor did not run: [$(cat "$case_dir/t/P2.TXT")]"
  cmp -s "$case_dir/t/P1.TXT" "$case_dir/t/P3.TXT" ||
    fail "after --edit [$(cat "$case_dir/t/P3.TXT")], before [$(cat "$case_dir/t/P1.TXT")]"
  grep -aq '^v86 1 emm 1 vcpi 00 ' "$case_dir/t/V.TXT" || fail "the editor saw [$(cat "$case_dir/t/V.TXT")]"
  ;;
figures)
  # The sizes of the DOS build, printed: the EXE; the conventional memory
  # a run holds (the largest free block before it, and seen by an editor
  # that --edit starts, PROBE.COM, and after it); how far up the heap runs
  # reach (TOLVARNH.EXE, the same program telling it on standard error).
  begin_case Figures
  # The stated limits (docs/MSDOS.md), with headroom over today's figures;
  # --summary's must stay within the smallest heap the loader accepts (2 MiB).
  exe_limit=364544
  held_limit=26624
  run_heap_limit=24576
  change_heap_limit=65536
  summary_heap_limit=1572864
  forward_files
  put c/TOLVARN.LOG "$(printf 'Fax received at 09:26:53 on 12-21-2026 from %s was forwarded\r\n' "$sender")"
  cp "$build/TOLVARNH.EXE" "$case_dir/t/"
  set -- 'SET EDITOR=T:\PROBE.COM'
  set -- "$@" 'T:\PROBE.COM > T:\P1.TXT' 'T:\TOLVARN.EXE --edit > T:\P2.TXT' 'T:\PROBE.COM > T:\P3.TXT'
  n=0
  for arguments in --list --summary --check '' '--hold +46705550123' ''; do
    n=$((n + 1))
    set -- "$@" CLS "T:\\TOLVARNH.EXE $arguments > NUL" T: SCRDUMP.COM "COPY SCREEN.DMP H$n.DMP > NUL" C:
  done
  dos_batch "$@"
  before=$(cut -d' ' -f2 "$case_dir/t/P1.TXT")
  during=$(grep -a '^free ' "$case_dir/t/P2.TXT" | cut -d' ' -f2)
  after=$(cut -d' ' -f2 "$case_dir/t/P3.TXT")
  [ -n "$during" ] || fail "the editor did not run: [$(cat "$case_dir/t/P2.TXT")]"
  [ "$before" = "$after" ] || fail "free memory $after paragraphs after, $before before"
  exe=$(wc -c <"$build/TOLVARN.EXE")
  held=$(((0x$before - 0x${during:-0}) * 16))
  echo "TOLVARN.EXE: $exe bytes (limit $exe_limit)"
  echo "conventional memory held by a run: $held bytes (limit $held_limit)" \
    "(largest free block $((0x$before * 16)) before, $((0x${during:-0} * 16)) during --edit)"
  [ "$exe" -le "$exe_limit" ] || fail "TOLVARN.EXE is $exe bytes, above its limit of $exe_limit"
  [ "$held" -le "$held_limit" ] || fail "a run holds $held bytes of conventional memory, above $held_limit"
  n=0
  for arguments in --list --summary --check 'a run (forward)' '--hold' 'a run (failing: no fax log)'; do
    n=$((n + 1))
    reach=$(screen_text "$case_dir/t/H$n.DMP" | sed -n 's/^heap reach \([0-9]*\)$/\1/p')
    [ -n "$reach" ] || fail "no heap figure for $arguments"
    case $arguments in
    --summary) limit=$summary_heap_limit ;;
    --hold) limit=$change_heap_limit ;;
    *) limit=$run_heap_limit ;;
    esac
    echo "heap reach of $arguments: $reach bytes (limit $limit)"
    [ "${reach:-0}" -le "$limit" ] || fail "the heap of $arguments reached $reach bytes, above $limit"
  done
  ;;
*)
  echo "no row $row" >&2
  exit 2
  ;;
esac
[ "$failures" -eq 0 ]
