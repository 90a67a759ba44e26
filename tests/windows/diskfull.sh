#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# A disk that fills up for real under Wine: a tiny tmpfs, mounted in a user
# and mount namespace of this test's own, is drive U: and holds the activity
# log. A wineserver of the namespace's own serves the runs, since one
# outside would not see the mount.
# Usage: diskfull.sh TOLVARN.EXE   (WINEPREFIX: a booted prefix)
set -u
TOLVARN_EXE=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/wine-common.sh"

# In the namespace: the tmpfs on U (prefilled from U.fill), the rest of it
# filled, one run in T, the tmpfs copied out to U.after. Wine's server
# sockets get a tmpfs of their own too, so the server is this one's.
# shellcheck disable=SC2016 # expanded by the shell in the namespace
inside='
set -u
mount -t tmpfs -o size=64k tolvarn "$1/U" || exit 125
mount -t tmpfs tolvarn "$3" || exit 125
cp -a "$1/U.fill/." "$1/U/"
head -c 1000000 /dev/zero >"$1/U/FILLER" 2>/dev/null
cd "$1/T" && wine "$2" </dev/null >"$1/.output" 2>/dev/null
code=$?
wineserver -k
cp -a "$1/U/." "$1/U.after/"
exit $code
'

fax_log='12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 +46705550123 OK"\r\n'
disk_full='Disk Full......Free some disk space\r\n'
exit_three='EXITING WITH ERRORLEVEL 3\r\n'
# A log that fills its tmpfs page exactly, so that any append needs another.
full_page_log() { head -c 4094 /dev/zero | tr '\0' x; printf '\r\n'; }

# run_full EXIT OUTPUT: one run with U: full; checks the exit code and the
# redirected standard output.
run_full() {
  mkdir -p "$case_dir/U.fill" "$case_dir/U.after"
  server_sockets="/tmp/.wine-$(id -u)"
  mkdir -p "$server_sockets"
  unshare --user --map-root-user --mount sh -c "$inside" sh "$case_dir" "$TOLVARN_EXE" \
    "$server_sockets"
  code=$?
  if [ "$code" -eq 125 ]; then
    # CI must be able to; a developer's machine may refuse namespaces.
    [ -n "${CI:-}" ] && fail "no tmpfs could be mounted in a user and mount namespace"
    [ -z "${CI:-}" ] && echo "skip $case_name: this host refuses a user and mount namespace"
    return
  fi
  [ "$code" -eq "$1" ] || fail "exit code $code, expected $1"
  expect_bytes "standard output" "$case_dir/.output" "$2"
  # Nothing is deleted unless its outcome is on the disk.
  expect_present T/FAXIN.LOG
}

forward_files() {
  put T/TOLVARN.CFG 'FAXIN.LOG\r\nNUMBERS.TXT\r\nU:\\TOLVARN.LOG\r\n'
  put T/FAXIN.LOG "$fax_log"
  put T/NUMBERS.TXT '+46087654321\r\nEOF\r\n'
}

begin_case WhenTheLogIsCreated
forward_files
run_full 3 "$disk_full \r\n$exit_three"
end_case

begin_case WhenTheEntryIsWrittenOut
forward_files
mkdir -p "$case_dir/U.fill"
full_page_log >"$case_dir/U.fill/TOLVARN.LOG"
run_full 3 "NO MATCH DETECTED\r\n$disk_full \r\n$exit_three"
cmp -s "$case_dir/U.fill/TOLVARN.LOG" "$case_dir/U.after/TOLVARN.LOG" ||
  fail "the log that was there did not stay whole"
end_case

begin_case WhenTheEndOfTheRunWritesTheTrapsLines
forward_files
rm "$case_dir/T/NUMBERS.TXT"
mkdir -p "$case_dir/U.fill"
full_page_log >"$case_dir/U.fill/TOLVARN.LOG"
run_full 255 "File Not Found ERROR.....Check configuration file\r\n \r\nCheck path and file name of number data file\r\n \r\n$exit_three\r\nDisk full in module TOLVARN1 at address <address>\r\n"
end_case

finish
