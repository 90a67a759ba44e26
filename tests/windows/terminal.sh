#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tolvarn.exe on a real console: Wine's console in a tmux pane of 80 x 25,
# read back with its colours; the key prompt answered by a key press.
# Usage: terminal.sh TOLVARN.EXE   (WINEPREFIX: a booted prefix)
set -u
TOLVARN_EXE=$1
scratch=$(mktemp -d)
socket=""
trap '[ -n "$socket" ] && tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$scratch"' EXIT
. "$(dirname "$0")/wine-common.sh"

fax_log='12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 +46705550123 OK"\r\n'

# in_pane COMMAND: the command (shell text) run in T:, in a pane of a tmux
# server of the case's own; "EXIT=code" follows once every Wine process of
# the pane is gone: the console (conhost) writes its last colour change to
# the pane as it ends, which may be after the program's own end.
in_pane() {
  [ -n "$socket" ] && tmux -L "$socket" kill-server 2>/dev/null
  socket="tolvarn-wine-$$-$case_name"
  tmux -L "$socket" new-session -d -x 80 -y 25 \
    "cd '$case_dir/T' && $1; code=\$?; wineserver -w; echo EXIT=\$code; sleep 60"
}

# start_in_pane [ASSIGNMENTS [ARGUMENTS]]: tolvarn.exe in the pane, with the
# variables and the arguments (shell text) given.
start_in_pane() { in_pane "${1:-} wine '$TOLVARN_EXE' ${2:-}"; }

# wait_for TEXT: until the pane shows the text, at most 30 s.
wait_for() {
  tries=0
  until tmux -L "$socket" capture-pane -p 2>/dev/null | grep -q "$1"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then
      fail "the pane never showed '$1'; it shows:"
      tmux -L "$socket" capture-pane -p 2>&1 | sed -e 's/^/    /' -e '/^ *$/d'
      return 1
    fi
    sleep 0.1
  done
}

# The pane's lines, colours as escape sequences, trailing blank lines gone.
pane() { tmux -L "$socket" capture-pane -p -e | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

expect_pane() {
  pane >"$case_dir/.pane"
  printf '%b' "$1" >"$case_dir/.expected"
  cmp -s "$case_dir/.pane" "$case_dir/.expected" || {
    fail "the pane differs"
    echo "  expected:"; cat -v "$case_dir/.expected" | sed 's/^/    /'
    echo "  actual:"; cat -v "$case_dir/.pane" | sed 's/^/    /'
  }
}

esc=$(printf '\033')

# Yellow, light blue and light red as the console's bright colours; the
# screen cleared first, so the report starts at the top.
begin_case TheMatchReportInItsColours
put T/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
put T/FAXIN.LOG "$fax_log"
put T/NUMBERS.TXT '+46705550123\r\nEOF\r\n'
start_in_pane
wait_for EXIT= && expect_pane "${esc}[93mMATCH DETECTED\n\n${esc}[94mTOLVARN V1.00 beta\nFax forwarding filter - TOLVARN developers\n\n${esc}[91mEXITING WITH ERRORLEVEL 2\n${esc}[39mEXIT=2\n"
# A run that failed tells why in its activity log.
if [ "$case_failed" -ne 0 ] && [ -f "$case_dir/T/TOLVARN.LOG" ]; then
  echo "  the activity log:"
  sed 's/^/    /' "$case_dir/T/TOLVARN.LOG"
fi
end_case

# A fatal stop on the console asks for a key, and ends once it has one.
begin_case TheFatalStopWaitsForAKey
put T/TOLVARN.CFG 'T:\\ FAX\\IN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
put T/FAXIN.LOG "$fax_log"
put T/NUMBERS.TXT '+46705550123\r\nEOF\r\n'
start_in_pane
if wait_for 'Press any key to return to system'; then
  sleep 1
  tmux -L "$socket" capture-pane -p | grep -q EXIT= && fail "ended without a key"
  tmux -L "$socket" send-keys x
  wait_for EXIT=255
fi
end_case

# --edit from a console: the editor a batch file, started with the copy's
# path, which holds the entries in CR LF lines; what it adds is held.
begin_case TheListEditedByABatchFile
put T/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
put T/NUMBERS.TXT 'A\r\nB\r\nEOF\r\n'
put T/EDIT.BAT '@echo off\r\ntype %1 > T:\\GIVEN.TXT\r\necho NEW>>%1\r\n'
start_in_pane "EDITOR='T:\\EDIT.BAT'" --edit
if wait_for EXIT=; then
  tmux -L "$socket" capture-pane -p | grep -q '^NEW: held$' || fail "no line says NEW: held"
  tmux -L "$socket" capture-pane -p | grep -q '^EXIT=0$' || fail "the exit code is not 0"
  expect_bytes "the copy given" "$case_dir/T/GIVEN.TXT" 'A\r\nB\r\n'
  expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" 'A\r\nB\r\nNEW\r\nEOF\r\n'
fi
end_case

# Without a console on standard input --edit starts no editor.
begin_case TheEditRefusedWithoutAConsole
put T/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
put T/NUMBERS.TXT 'A\r\nEOF\r\n'
put T/EDIT.BAT '@echo off\r\necho NEW>>%1\r\n'
start_in_pane "EDITOR='T:\\EDIT.BAT'" "--edit </dev/null"
if wait_for EXIT=; then
  tmux -L "$socket" capture-pane -p | grep -q '^EXIT=3$' || fail "the exit code is not 3"
  expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" 'A\r\nEOF\r\n'
fi
end_case

# The copy in a temporary directory named beyond ASCII: its path reaches the
# editor and the program's own reading back in the one code page both read.
begin_case TheCopyInATemporaryDirectoryNamedBeyondAscii
put T/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
put T/NUMBERS.TXT 'A\r\nEOF\r\n'
put T/EDIT.BAT '@echo off\r\necho NEW>>%1\r\n'
# M\201ller is Müller in code page 437, as cmd reads a batch file.
mkdir "$case_dir/T/Müller"
put T/RUN.BAT '@echo off\r\nset TEMP=T:\\M\201ller\r\nset TMP=T:\\M\201ller\r\nTOLVARN.EXE --edit\r\n'
cp "$TOLVARN_EXE" "$case_dir/T/TOLVARN.EXE"
in_pane "EDITOR='T:\\EDIT.BAT' wine cmd /c RUN.BAT"
if wait_for EXIT=; then
  tmux -L "$socket" capture-pane -p | grep -q '^NEW: held$' || fail "no line says NEW: held"
  tmux -L "$socket" capture-pane -p | grep -q '^EXIT=0$' || fail "the exit code is not 0"
  expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" 'A\r\nNEW\r\nEOF\r\n'
  [ -z "$(ls -A "$case_dir/T/Müller")" ] || fail "the copy was left behind"
fi
end_case

# Ids typed at a console whose input code page is UTF-8 (chcp 65001) reach
# the list in the OEM code page, 437 in Wine's C.UTF-8 locale; one with a
# character that code page lacks is refused, never held as a look-alike.
# The terminal lets Ctrl+Z through, as a console has it, to end the input.
# tmux and Wine both read the keys as UTF-8.
export LC_ALL=C.UTF-8
# hold_typed LINE...: types the lines into TOLVARN.EXE --hold -, then Ctrl+Z.
hold_typed() {
  cp "$TOLVARN_EXE" "$case_dir/T/TOLVARN.EXE"
  in_pane "stty susp undef && wine cmd /c 'chcp 65001 & TOLVARN.EXE --hold -'"
  wait_for 'code page: 65001' || return
  # Nothing shows when TOLVARN.EXE starts reading: time for cmd to start it.
  sleep 2
  for line in "$@"; do tmux -L "$socket" send-keys "$line" Enter; done
  tmux -L "$socket" send-keys C-z Enter
}

begin_case IdsTypedAtAUtf8ConsoleAreHeldInTheOemCodePage
put T/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
put T/NUMBERS.TXT 'A\r\nEOF\r\n'
hold_typed 'Müller' '+46705550123'
wait_for EXIT=0 && expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" 'A\r\nM\201ller\r\n+46705550123\r\nEOF\r\n'
end_case

begin_case ATypedIdWithACharacterTheCodePageLacksIsRefused
put T/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
put T/NUMBERS.TXT 'A\r\nEOF\r\n'
hold_typed 'B' 'Novaček'
wait_for EXIT=3 && expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" 'A\r\nEOF\r\n'
end_case

# Names as the console shows them: the OEM code page's letters as letters,
# whatever the console's output code page (chcp 65001 here, where the OEM
# bytes themselves would be no text), a control byte still escaped.
# shown_in_pane COMMAND-LINE LINE...: cmd runs the command line at a UTF-8
# console; the pane shows each line.
shown_in_pane() {
  cp "$TOLVARN_EXE" "$case_dir/T/TOLVARN.EXE"
  in_pane "wine cmd /c 'chcp 65001 >NUL & $1'"
  shift
  wait_for EXIT= || return
  for line in "$@"; do
    tmux -L "$socket" capture-pane -p | grep -qxF "$line" ||
      { fail "the pane shows no line '$line'"; pane | sed 's/^/    /'; }
  done
}

begin_case AHeldNameShowsItsLetters
put T/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
put T/NUMBERS.TXT 'A\r\nEOF\r\n'
shown_in_pane 'TOLVARN.EXE --hold Müller+49301' 'Müller+49301: held' 'EXIT=0'
expect_bytes "the list" "$case_dir/T/NUMBERS.TXT" 'A\r\nM\201ller+49301\r\nEOF\r\n'
end_case

begin_case TheListShowsTheLettersAndEscapesAControl
put T/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
put T/NUMBERS.TXT 'M\201ller\r\n"B\tC"\r\nEOF\r\n'
shown_in_pane 'TOLVARN.EXE --list' '   1     1  Müller' '   2     2  B\tC' 'EXIT=0'
end_case

finish
