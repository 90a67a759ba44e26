#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tolvarn.exe started by cmd in a folder on a network share, as
# "cd /d \\faxsrv\tolvarn\TOLVARN & TOLVARN.EXE" starts it: the current
# directory has no drive letter, so the run, --check and --list refuse at once
# with exit code 3 and one line, whether or not C: holds a setup of its own,
# and leave the faxes on the share and on C: as they were. Wine serves
# \\faxsrv\tolvarn from the prefix's dosdevices/unc/faxsrv/tolvarn link, here
# the case's U directory.
# Usage: share.sh TOLVARN.EXE   (WINEPREFIX: a booted prefix)
set -u
TOLVARN_EXE=$1
scratch=$(mktemp -d)
drive_c="$WINEPREFIX/drive_c"
share_link="$WINEPREFIX/dosdevices/unc/faxsrv/tolvarn"
cleanup() {
  rm -rf "$drive_c/TOLVARN.CFG" "$drive_c/TOLVARN" "$WINEPREFIX/dosdevices/unc/faxsrv" "$scratch"
}
trap cleanup EXIT
. "$(dirname "$0")/wine-common.sh"

config='FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n'
# fax_log SENDER
fax_log() {
  printf '12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 %s OK"\r\n' "$1"
}
refusal='tolvarn: the current directory \\\\faxsrv\\tolvarn\\TOLVARN has no drive letter: map a drive to it (NET USE) or start through PUSHD, which maps one; nothing was done\n'

# A setup on the share whose fax is from a listed sender (a run there
# would keep it: exit 2), and the program beside it.
share_setup() {
  mkdir -p "$(dirname "$share_link")"
  ln -sfn "$case_dir/U" "$share_link"
  put U/TOLVARN/TOLVARN.CFG "$config"
  put U/TOLVARN/FAXIN.LOG "$(fax_log +46315550199)"
  put U/TOLVARN/NUMBERS.TXT '+46315550199\r\nEOF\r\n'
  cp "$TOLVARN_EXE" "$case_dir/U/TOLVARN/TOLVARN.EXE"
}

# A setup on C: whose fax is from an unlisted sender (a run there would
# forward it and delete C:\TOLVARN\FAXIN.LOG: exit 1).
c_setup() {
  mkdir -p "$drive_c/TOLVARN"
  printf '%b' 'C:\\TOLVARN\\FAXIN.LOG\r\nC:\\TOLVARN\\NUMBERS.TXT\r\nC:\\TOLVARN\\TOLVARN.LOG\r\n' \
    >"$drive_c/TOLVARN.CFG"
  fax_log +46705550123 >"$drive_c/TOLVARN/FAXIN.LOG"
  printf '%b' '+46087654321\r\nEOF\r\n' >"$drive_c/TOLVARN/NUMBERS.TXT"
}

# on_share EXIT OUTPUT ERROR COMMAND-LINE: cmd changes to the share's
# folder and runs the command line there; both outputs byte for byte.
on_share() {
  code_wanted=$1 output=$2 error=$3 command=$4
  wine cmd /c "cd /d \\\\faxsrv\\tolvarn\\TOLVARN & $command" \
    </dev/null >"$case_dir/.output" 2>"$case_dir/.error"
  code=$?
  [ "$code" -eq "$code_wanted" ] || fail "exit code $code, expected $code_wanted"
  printf '%b' "$output" >"$case_dir/.expected"
  cmp -s "$case_dir/.expected" "$case_dir/.output" ||
    fail "standard output differs: $(od -c "$case_dir/.output")"
  printf '%b' "$error" >"$case_dir/.expected"
  cmp -s "$case_dir/.expected" "$case_dir/.error" ||
    fail "standard error differs: $(od -c "$case_dir/.error")"
}

# Neither fax decided, no activity log begun on either side.
expect_untouched() {
  expect_present U/TOLVARN/FAXIN.LOG
  expect_absent U/TOLVARN/TOLVARN.LOG
  if [ -e "$drive_c/TOLVARN.CFG" ]; then
    [ -e "$drive_c/TOLVARN/FAXIN.LOG" ] || fail "C:\\TOLVARN\\FAXIN.LOG was deleted"
    [ ! -e "$drive_c/TOLVARN/TOLVARN.LOG" ] || fail "C:\\TOLVARN\\TOLVARN.LOG was written"
  fi
}

begin_case ShareWithASetupOnCRefuses
share_setup
c_setup
on_share 3 '' "$refusal" TOLVARN.EXE
expect_untouched
end_case

begin_case ShareWithoutASetupOnCRefuses
rm -rf "$drive_c/TOLVARN.CFG" "$drive_c/TOLVARN"
share_setup
on_share 3 '' "$refusal" TOLVARN.EXE
expect_untouched
end_case

begin_case CheckOnTheShareSaysTheSame
share_setup
c_setup
on_share 3 "$refusal" '' 'TOLVARN.EXE --check'
expect_untouched
end_case

begin_case ListOnTheShareRefuses
share_setup
c_setup
on_share 3 '' "$refusal" 'TOLVARN.EXE --list'
expect_untouched
end_case

# The same folder through a drive letter is a start like any other.
begin_case TheShareThroughADriveDecides
share_setup
c_setup
ln -sfn "$case_dir/U" "$dosdevices/u:"
(cd "$case_dir/U/TOLVARN" && wine cmd /c 'U: & cd \TOLVARN & TOLVARN.EXE' </dev/null >/dev/null 2>&1)
code=$?
[ "$code" -eq 2 ] || fail "exit code $code, expected 2"
expect_absent U/TOLVARN/FAXIN.LOG
expect_present U/TOLVARN/TOLVARN.LOG
[ -e "$drive_c/TOLVARN/FAXIN.LOG" ] || fail "C:\\TOLVARN\\FAXIN.LOG was deleted"
end_case

finish
