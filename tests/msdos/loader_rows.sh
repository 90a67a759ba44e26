#!/bin/sh
# One row of the loader's and runtime's tests: DOSTEST.EXE under DOSBox,
# read back through its errorlevels, its redirected output and the screen.
# Usage: loader_rows.sh ROW BUILD-DIRECTORY
set -eu
row=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
drive=$scratch/c
mkdir "$drive"
cp "$build/DOSTEST.EXE" "$build/SCRDUMP.COM" "$build/PROBE.COM" "$build/BREAKIN.COM" \
  "$build/KEYIN.COM" "$build/VCPI.COM" "$build/V86ON.COM" "$drive/"

failures=0
fail() {
  printf "FAIL (%s): %s\n" "$row" "$*" >&2
  failures=$((failures + 1))
}

# The batch file's lines, each ended by CR LF; DONE.TXT last.
batch() {
  printf '@ECHO OFF\r\n' >"$drive/RUN.BAT"
  for line in "$@"; do printf '%s\r\n' "$line" >>"$drive/RUN.BAT"; done
  printf 'ECHO done>DONE.TXT\r\n' >>"$drive/RUN.BAT"
  sh "$here/dosbox-run" "$drive" RUN.BAT 60
}

# A file of the drive as the text it holds, CRs kept visible as \r.
text() { sed 's/\r/\\r/g' "$drive/$1"; }

expect_level() {
  got=$(tr -d '\r\n ' <"$drive/$1")
  [ "$got" = "$2" ] || fail "$1: errorlevel $got, expected $2"
}

expect_text() {
  got=$(text "$1")
  [ "$got" = "$2" ] || fail "$1: [$got], expected [$2]"
}

# PROBE.COM's lines before (P1.TXT) and after (P2.TXT) the same.
expect_probes_equal() {
  cmp -s "$drive/P1.TXT" "$drive/P2.TXT" || fail "after $(text P2.TXT), before $(text P1.TXT)"
}

# X.TXT, PROBE.COM run through EXEC, saw the vectors, break checking and
# A20 of P1.TXT, PROBE.COM's before the parent (but the memory it holds),
# and the EXEC ended with 0.
expect_child_saw_before() {
  held='s/ \(low\|xms\) [^ ]*//g'
  child_vectors=$(sed -n 1p "$drive/X.TXT" | cut -d' ' -f3- | sed "$held")
  before_vectors=$(cut -d' ' -f3- "$drive/P1.TXT" | sed "$held")
  [ "$child_vectors" = "$before_vectors" ] || fail "the child saw [$child_vectors], before [$before_vectors]"
  [ "$(sed -n 2p "$drive/X.TXT")" = "$(printf 'exec 0\r')" ] || fail "X.TXT: $(text X.TXT)"
}

# The screen's text, one line per row, trailing blanks dropped.
screen() {
  od -An -v -tu1 "$drive/SCREEN.DMP" | tr -s ' ' '\n' | sed '/^$/d' |
    awk 'NR % 2 == 1 { printf "%c", $1 + 0 } NR % 160 == 0 { print "" }' |
    sed 's/ *$//'
}

case $row in
exit_codes)
  set --
  for level in 0 1 2 3 254 255; do
    set -- "$@" "DOSTEST.EXE EXIT $level > O$level.TXT" "CALL ERRLVL.BAT E$level.TXT"
  done
  batch "$@"
  for level in 0 1 2 3 254 255; do
    expect_level "E$level.TXT" "$level"
    expect_text "O$level.TXT" "exit $level\\r"
  done
  ;;
tail)
  batch 'DOSTEST.EXE TAIL Mixed  Case, Two  Blanks > T1.TXT' 'DOSTEST.EXE > T2.TXT'
  expect_text T1.TXT 'tail [TAIL Mixed  Case, Two  Blanks]\r'
  expect_text T2.TXT 'tail []\r'
  ;;
exception)
  batch 'DOSTEST.EXE THROW > O.TXT' 'CALL ERRLVL.BAT E.TXT'
  expect_level E.TXT 7
  expect_text O.TXT 'caught refusal 42\r'
  ;;
uncaught)
  # libsupc++'s own terminate handler, and one of the program's ending in _Exit.
  batch 'DOSTEST.EXE UNCAUGHT > O.TXT' 'CALL ERRLVL.BAT E.TXT' \
    'DOSTEST.EXE TERMINATE > OT.TXT' 'CALL ERRLVL.BAT ET.TXT'
  expect_level E.TXT 255
  expect_text O.TXT ''
  expect_level ET.TXT 255
  expect_text OT.TXT ''
  ;;
heap)
  batch 'DOSTEST.EXE HEAP > O.TXT' 'CALL ERRLVL.BAT E.TXT'
  expect_level E.TXT 0
  expect_text O.TXT 'heap ok\r'
  ;;
trap)
  # On the screen, not redirected: the line and nothing else of the program.
  batch 'PROBE.COM ON > P1.TXT' 'CLS' 'DOSTEST.EXE TRAP' 'CALL ERRLVL.BAT E.TXT' 'SCRDUMP.COM' \
    'PROBE.COM > P2.TXT'
  expect_level E.TXT 255
  lines=$(screen | grep -c 'TOLVARN' || true)
  [ "$lines" = 1 ] || fail "the screen holds $lines lines of the program, expected 1"
  screen | grep -Eq '^TOLVARN: processor fault 06 at [0-9A-F]{8}$' ||
    fail "no fault line on the screen: $(screen | grep -v '^$')"
  cmp -s "$drive/P1.TXT" "$drive/P2.TXT" || fail "after the fault $(text P2.TXT), before $(text P1.TXT)"
  ;;
divide)
  batch 'DOSTEST.EXE DIVIDE > O.TXT' 'CALL ERRLVL.BAT E.TXT'
  expect_level E.TXT 255
  grep -Eq '^TOLVARN: processor fault 00 at [0-9A-F]{8}.$' "$drive/O.TXT" || fail "O.TXT: $(text O.TXT)"
  [ "$(wc -l <"$drive/O.TXT")" = 1 ] || fail "O.TXT: more than one line"
  ;;
ticks_and_break)
  # BREAKIN raises INT 1Bh from the clock three ticks after DOSTEST has
  # taken the vector, while DOSTEST computes without calling DOS.
  batch 'BREAKIN.COM' 'DOSTEST.EXE COMPUTE > O.TXT' 'CALL ERRLVL.BAT E.TXT'
  expect_text O.TXT 'ticks advanced, break noticed\r'
  expect_level E.TXT 0
  ;;
memory_and_vectors)
  # Break checking on before, so that giving it back shows.
  batch 'PROBE.COM ON > P1.TXT' 'DOSTEST.EXE EXIT 1 > NUL' 'DOSTEST.EXE THROW > NUL' \
    'DOSTEST.EXE UNCAUGHT > NUL' 'DOSTEST.EXE TERMINATE > NUL' 'DOSTEST.EXE HEAP > NUL' \
    'DOSTEST.EXE DIVIDE > NUL' \
    'PROBE.COM > P2.TXT'
  grep -q 'break 1' "$drive/P1.TXT" || fail "break checking not on before: $(text P1.TXT)"
  expect_probes_equal
  ;;
protection)
  # A fault on a vector the interrupt controller shares (0Dh, IRQ 5's).
  batch 'DOSTEST.EXE PROTECTION > O.TXT' 'CALL ERRLVL.BAT E.TXT'
  expect_level E.TXT 255
  grep -Eq '^TOLVARN: processor fault 0D at [0-9A-F]{8}.$' "$drive/O.TXT" || fail "O.TXT: $(text O.TXT)"
  ;;
stack)
  # A recursion that fits, then one without end; the overflow is stopped
  # before the stack's end and gives everything back as a fault does.
  batch 'DOSTEST.EXE RECURSE 2000 > O1.TXT' 'CALL ERRLVL.BAT E1.TXT' \
    'PROBE.COM ON > P1.TXT' 'DOSTEST.EXE RECURSE > O2.TXT' 'CALL ERRLVL.BAT E2.TXT' \
    'PROBE.COM > P2.TXT' 'DOSTEST.EXE EXIT 3 > O3.TXT' 'CALL ERRLVL.BAT E3.TXT'
  expect_level E1.TXT 0
  grep -Eq '^recursed 2000, sum [0-9]+.$' "$drive/O1.TXT" || fail "O1.TXT: $(text O1.TXT)"
  expect_level E2.TXT 255
  grep -Eq '^TOLVARN: stack overflow at [0-9A-F]{8}.$' "$drive/O2.TXT" || fail "O2.TXT: $(text O2.TXT)"
  [ "$(wc -l <"$drive/O2.TXT")" = 1 ] || fail "O2.TXT: more than one line"
  cmp -s "$drive/P1.TXT" "$drive/P2.TXT" || fail "after the overflow $(text P2.TXT), before $(text P1.TXT)"
  # The machine still runs the next program.
  expect_level E3.TXT 3
  expect_text O3.TXT 'exit 3\r'
  ;;
vcpi)
  # DOSBox's EMS (ems=true) starts DOS in real mode and answers VCPI's
  # installation check "not supported" (84h), but "present" to the registers
  # JEMM386 leaves (CX 0, DI 0012h), in real mode all the same: the loader
  # asks VCPI only in V86 mode, and the raw switch runs beside that EMS.
  batch 'VCPI.COM > V.TXT' 'DOSTEST.EXE EXIT 3 > O.TXT' 'CALL ERRLVL.BAT E.TXT'
  expect_text V.TXT 'v86 0 emm 1 vcpi 84 jemm 00\r'
  expect_level E.TXT 3
  expect_text O.TXT 'exit 3\r'
  ;;
v86_vcpi)
  # V86ON leaves DOS in virtual 8086 mode under the EMS's VCPI server, as
  # EMM386 does; the loader enters protected mode through VCPI and each run
  # leaves DOS in V86 mode, its memory and vectors as they were.
  batch 'V86ON.COM > V.TXT' 'VCPI.COM > S1.TXT' 'PROBE.COM ON > P1.TXT' 'DOSTEST.EXE EXIT 3 > O.TXT' \
    'CALL ERRLVL.BAT E.TXT' 'DOSTEST.EXE THROW > T.TXT' 'CALL ERRLVL.BAT ET.TXT' \
    'DOSTEST.EXE HEAP > H.TXT' 'DOSTEST.EXE TAIL Two  Words > A.TXT' 'DOSTEST.EXE FORMAT > F.TXT' \
    'PROBE.COM > P2.TXT' 'VCPI.COM > S2.TXT'
  expect_text V.TXT 'v86 on\r'
  expect_text S1.TXT 'v86 1 emm 1 vcpi 00 jemm 00\r'
  expect_text O.TXT 'exit 3\r'
  expect_level E.TXT 3
  expect_text T.TXT 'caught refusal 42\r'
  expect_level ET.TXT 7
  expect_text H.TXT 'heap ok\r'
  expect_text A.TXT 'tail [TAIL Two  Words]\r'
  grep -q '^\[-42|   42|42   |-0042|4000000000|ff\]' "$drive/F.TXT" || fail "F.TXT: $(text F.TXT)"
  expect_probes_equal
  expect_text S2.TXT 'v86 1 emm 1 vcpi 00 jemm 00\r'
  ;;
v86_fault)
  # Faults and the stack's overflow under VCPI: one line, errorlevel 255,
  # everything given back, and the next program runs.
  batch 'V86ON.COM > V.TXT' 'PROBE.COM ON > P1.TXT' 'DOSTEST.EXE DIVIDE > O1.TXT' 'CALL ERRLVL.BAT E1.TXT' \
    'DOSTEST.EXE PROTECTION > O2.TXT' 'CALL ERRLVL.BAT E2.TXT' 'DOSTEST.EXE RECURSE > O3.TXT' \
    'CALL ERRLVL.BAT E3.TXT' 'DOSTEST.EXE UNCAUGHT > NUL' 'CALL ERRLVL.BAT E4.TXT' 'PROBE.COM > P2.TXT' \
    'DOSTEST.EXE TRAP > O6.TXT' 'CALL ERRLVL.BAT E6.TXT' \
    'DOSTEST.EXE EXIT 3 > O5.TXT' 'CALL ERRLVL.BAT E5.TXT' 'VCPI.COM > S.TXT'
  expect_text V.TXT 'v86 on\r'
  grep -Eq '^TOLVARN: processor fault 00 at [0-9A-F]{8}.$' "$drive/O1.TXT" || fail "O1.TXT: $(text O1.TXT)"
  expect_level E1.TXT 255
  grep -Eq '^TOLVARN: processor fault 0D at [0-9A-F]{8}.$' "$drive/O2.TXT" || fail "O2.TXT: $(text O2.TXT)"
  expect_level E2.TXT 255
  grep -Eq '^TOLVARN: stack overflow at [0-9A-F]{8}.$' "$drive/O3.TXT" || fail "O3.TXT: $(text O3.TXT)"
  expect_level E3.TXT 255
  expect_level E4.TXT 255
  grep -Eq '^TOLVARN: processor fault 06 at [0-9A-F]{8}.$' "$drive/O6.TXT" || fail "O6.TXT: $(text O6.TXT)"
  expect_level E6.TXT 255
  expect_probes_equal
  expect_text O5.TXT 'exit 3\r'
  expect_level E5.TXT 3
  expect_text S.TXT 'v86 1 emm 1 vcpi 00 jemm 00\r'
  ;;
v86_break)
  # The clock's interrupts reflected through V86 mode while the program
  # computes, a break raised then acted on; Ctrl+C and a critical error.
  batch 'V86ON.COM > V.TXT' 'BREAKIN.COM' 'DOSTEST.EXE COMPUTE > O.TXT' 'CALL ERRLVL.BAT E.TXT' \
    'DOSTEST.EXE CRITICAL > C.TXT' 'DOSTEST.EXE CONTROLC > B.TXT'
  expect_text V.TXT 'v86 on\r'
  expect_text O.TXT 'ticks advanced, break noticed\r'
  expect_level E.TXT 0
  expect_text C.TXT 'critical noticed, answered fail\r'
  expect_text B.TXT 'control-c ignored\r'
  ;;
v86_exec)
  # EXEC under VCPI: the child runs in V86 mode as DOS had it, sees the
  # vectors and VCPI as before, and the parent comes back to protected mode.
  printf '\270\003\114\315\041' >"$drive/EXIT3.COM"
  batch 'V86ON.COM > V.TXT' 'PROBE.COM ON > P1.TXT' 'DOSTEST.EXE EXEC C:\PROBE.COM > X.TXT' \
    'CALL ERRLVL.BAT E.TXT' 'DOSTEST.EXE EXEC C:\VCPI.COM > Y.TXT' 'DOSTEST.EXE EXEC C:\EXIT3.COM > T.TXT' \
    'PROBE.COM > P2.TXT'
  expect_text V.TXT 'v86 on\r'
  expect_level E.TXT 0
  expect_child_saw_before
  expect_text Y.TXT "$(printf '%s\n' 'v86 1 emm 1 vcpi 00 jemm 00\r' 'exec 0\r')"
  expect_text T.TXT 'exec 3\r'
  expect_probes_equal
  ;;
v86_pic)
  # A VCPI server that reports the interrupt controller remapped (DE0Ah):
  # the loader refuses rather than take IRQs at vectors it does not know.
  batch 'V86ON.COM PIC > V.TXT' 'PROBE.COM > P1.TXT' 'DOSTEST.EXE EXIT 3 > O.TXT' 'CALL ERRLVL.BAT E.TXT' \
    'PROBE.COM > P2.TXT'
  expect_text V.TXT 'v86 on\r'
  expect_text O.TXT 'TOLVARN: cannot run with the interrupt controller remapped (VCPI)\r'
  expect_level E.TXT 255
  expect_probes_equal
  ;;
v86_cpu386)
  # VCPI's switches and the page tables on the interpreting core as a 386.
  TOLVARN_DOSBOX_CPU="core=normal cputype=386 cycles=max"
  export TOLVARN_DOSBOX_CPU
  batch 'V86ON.COM > V.TXT' 'DOSTEST.EXE THROW > O.TXT' 'CALL ERRLVL.BAT E.TXT' 'DOSTEST.EXE HEAP > H.TXT' \
    'DOSTEST.EXE DIVIDE > F.TXT' 'CALL ERRLVL.BAT EF.TXT'
  expect_text V.TXT 'v86 on\r'
  expect_text O.TXT 'caught refusal 42\r'
  expect_level E.TXT 7
  expect_text H.TXT 'heap ok\r'
  grep -q '^TOLVARN: processor fault 00 at ' "$drive/F.TXT" || fail "F.TXT: $(text F.TXT)"
  expect_level EF.TXT 255
  ;;
format)
  batch 'DOSTEST.EXE FORMAT > O.TXT' 'CALL ERRLVL.BAT E.TXT'
  expect_level E.TXT 0
  expect_text O.TXT "$(printf '%s\n' '[B800:001A]\r' '[\x07]\r' '[-42|   42|42   |-0042|4000000000|ff]\r' \
    '[text|abc|    ab|z|%|-9000000000]\r' 'truncat|14]\r')"
  ;;
dos_versions)
  # DOSBox's VER SET stands in for the old versions.
  batch 'VER SET 1 0' 'DOSTEST.EXE EXIT 3 > V1.TXT' 'CALL ERRLVL.BAT E1.TXT' \
    'VER SET 2 9' 'DOSTEST.EXE EXIT 3 > V2.TXT' 'CALL ERRLVL.BAT E2.TXT' \
    'VER SET 2 10' 'DOSTEST.EXE EXIT 3 > V3.TXT' 'CALL ERRLVL.BAT E3.TXT' \
    'VER SET 3 0' 'DOSTEST.EXE EXIT 3 > V4.TXT' 'CALL ERRLVL.BAT E4.TXT' 'VER SET 5 0'
  expect_text V1.TXT ''
  expect_level E1.TXT 0
  printf '\r\nrun-time error R6004\r\n- MS-DOS 2.10 or later required' | cmp -s - "$drive/V2.TXT" ||
    fail "V2.TXT: $(text V2.TXT)"
  expect_level E2.TXT 255
  expect_text V3.TXT 'TOLVARN: this build needs DOS 3.0 or later\r'
  expect_level E3.TXT 255
  expect_text V4.TXT 'exit 3\r'
  expect_level E4.TXT 3
  ;;
no_xms)
  TOLVARN_DOSBOX_XMS=false
  export TOLVARN_DOSBOX_XMS
  batch 'PROBE.COM > P1.TXT' 'DOSTEST.EXE EXIT 3 > O.TXT' 'CALL ERRLVL.BAT E.TXT' 'PROBE.COM > P2.TXT'
  expect_text O.TXT 'TOLVARN: this build needs an XMS driver (HIMEM.SYS)\r'
  expect_level E.TXT 255
  expect_probes_equal
  ;;
small_memory)
  # 2 MiB of memory leave less extended memory than the image and the
  # smallest heap need; the refusal gives back A20 and the vectors.
  TOLVARN_DOSBOX_MEMORY=2
  export TOLVARN_DOSBOX_MEMORY
  batch 'PROBE.COM > P1.TXT' 'DOSTEST.EXE EXIT 3 > O.TXT' 'CALL ERRLVL.BAT E.TXT' 'PROBE.COM > P2.TXT'
  expect_text O.TXT 'TOLVARN: not enough extended memory\r'
  expect_level E.TXT 255
  expect_probes_equal
  ;;
runner_bound)
  # A run that outlasts its bound is ended and fails, and leaves no DOSBox
  # behind: COMPUTE without a break computes for 10 seconds of clock ticks.
  printf '@ECHO OFF\r\nDOSTEST.EXE COMPUTE > O.TXT\r\nECHO done>DONE.TXT\r\n' >"$drive/RUN.BAT"
  status=0
  # The runner's own scratch under ours, so that its DOSBox can be looked for.
  TMPDIR=$scratch sh "$here/dosbox-run" "$drive" RUN.BAT 2 2>"$scratch/runner.err" || status=$?
  [ "$status" -ne 0 ] || fail "a run past its bound passed"
  grep -q 'overran its bound of 2 seconds' "$scratch/runner.err" || fail "runner said: $(cat "$scratch/runner.err")"
  ! pgrep -f "dosbox -conf $scratch/" >/dev/null || fail "DOSBox still runs"
  ;;
key_prompt)
  # KEYIN types its key only after the prompt has emptied the buffer of the
  # stand-in it left there: a prompt that did not empty it gets the stand-in.
  batch 'KEYIN.COM' 'DOSTEST.EXE PROMPT > E.TXT' 'KEYIN.COM q' 'DOSTEST.EXE PROMPT > Q.TXT'
  expect_text E.TXT 'key 0D\r'
  expect_text Q.TXT 'key 71\r'
  ;;
critical_and_control_c)
  batch 'DOSTEST.EXE CRITICAL > C.TXT' 'CALL ERRLVL.BAT EC.TXT' 'DOSTEST.EXE CONTROLC > B.TXT' \
    'CALL ERRLVL.BAT EB.TXT'
  expect_text C.TXT 'critical noticed, answered fail\r'
  expect_level EC.TXT 0
  expect_text B.TXT 'control-c ignored\r'
  expect_level EB.TXT 0
  ;;
exec)
  # EXIT3.COM: MOV AX,4C03h; INT 21h, a child whose return code is 3.
  printf '\270\003\114\315\041' >"$drive/EXIT3.COM"
  # The child sees the vectors, break checking and A20 as they were before
  # DOSTEST started, and its output follows the redirection; the parent
  # holds its conventional memory and its XMS block meanwhile.
  batch 'PROBE.COM ON > P1.TXT' 'DOSTEST.EXE EXEC C:\PROBE.COM > X.TXT' 'CALL ERRLVL.BAT E.TXT' \
    'DOSTEST.EXE EXEC C:\MISSING.COM > M.TXT' 'CALL ERRLVL.BAT EM.TXT' 'DOSTEST.EXE EXEC C:\EXIT3.COM > T.TXT' \
    'PROBE.COM > P2.TXT'
  expect_level E.TXT 0
  expect_child_saw_before
  expect_text M.TXT 'exec error 2\r'
  expect_text T.TXT 'exec 3\r'
  expect_level EM.TXT 1
  expect_probes_equal
  ;;
cpu386)
  # The interpreting core as a 386: the exception path, the heap and a fault.
  TOLVARN_DOSBOX_CPU="core=normal cputype=386 cycles=max"
  export TOLVARN_DOSBOX_CPU
  batch 'DOSTEST.EXE THROW > O.TXT' 'CALL ERRLVL.BAT E.TXT' 'DOSTEST.EXE HEAP > H.TXT' \
    'CALL ERRLVL.BAT EH.TXT' 'DOSTEST.EXE DIVIDE > F.TXT' 'CALL ERRLVL.BAT EF.TXT'
  expect_text O.TXT 'caught refusal 42\r'
  expect_level E.TXT 7
  expect_text H.TXT 'heap ok\r'
  expect_level EH.TXT 0
  grep -q '^TOLVARN: processor fault 00 at ' "$drive/F.TXT" || fail "F.TXT: $(text F.TXT)"
  expect_level EF.TXT 255
  ;;
*)
  echo "no row $row" >&2
  exit 2
  ;;
esac
[ "$failures" -eq 0 ]
