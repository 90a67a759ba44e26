#!/bin/sh
# The DOS release zip as a DOS user takes it: made by scripts/package-msdos
# from this build; its names 8.3 in capitals; its headers as the unzip
# programs of DOS read them (stored, no extra fields, no data descriptors, no
# UTF-8 flag, no zip64, an MS-DOS origin); its texts ASCII with CR LF line
# ends and at most 80 columns; then unpacked as C:\TOLVARN under DOSBox and
# its own batch file run by COMMAND.COM from another drive on each outcome,
# the loader's refusal without XMS among them.
# Usage: release.sh BUILD-DIRECTORY
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=tests/support/checks.sh
. "$(cd "$(dirname "$0")/.." && pwd)/support/checks.sh"

"$top/scripts/package-msdos" --built "$build" >/dev/null || { echo "FAIL package-msdos"; exit 1; }
version=$(sed -n 's/^project(tolvarn VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
zip="$build/release/tolvarn-$version-dos.zip"

listing=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
check "contents" "$listing" "TOLVARN/FAXHOOK.BAT TOLVARN/LICENSE.TXT TOLVARN/NUMBERS.DAT \
TOLVARN/README.TXT TOLVARN/TOLVARN.CFG TOLVARN/TOLVARN.EXE "
other=$(unzip -Z1 "$zip" | grep -c -v '^TOLVARN/[A-Z0-9_]\{1,8\}\(\.[A-Z0-9_]\{1,3\}\)\{0,1\}$')
check "every name is an 8.3 name in capitals" "$other" 0

# The headers, byte by byte: each central directory entry, the local header
# it points to, and the end record. Fields are little-endian.
bytes() { od -An -v -tu1 -j "$2" -N "$3" "$1" | tr -s ' ' '\n' | sed '/^$/d' | tr '\n' ' '; }
size=$(wc -c <"$zip")
end=$(bytes "$zip" $((size - 22)) 22)
check "the end record closes the zip (no comment)" "$(echo "$end" | cut -d' ' -f1-4)" "80 75 5 6"
locator=none
[ "$(bytes "$zip" $((size - 42)) 4)" = "80 75 6 7 " ] && locator=zip64
check "no zip64 end record locator" "$locator" none
field() { echo "$1" | awk -v at="$2" -v width="$3" '{ v = 0; for (i = width; i >= 1; i--) v = v * 256 + $(at + i); print v }'; }
entries=$(field "$end" 10 2)
directory_size=$(field "$end" 12 4)
directory=$(field "$end" 16 4)
check "six entries" "$entries" 6
check "the central directory ends at the end record" $((directory + directory_size)) $((size - 22))
at=$directory
n=0
while [ "$n" -lt "$entries" ]; do
  n=$((n + 1))
  header=$(bytes "$zip" "$at" 46)
  name_length=$(field "$header" 28 2)
  extra_length=$(field "$header" 30 2)
  comment_length=$(field "$header" 32 2)
  name=$(dd if="$zip" bs=1 skip=$((at + 46)) count="$name_length" 2>/dev/null)
  # Made by MS-DOS (0) with version 1.0, needing 1.0; no flags (no UTF-8,
  # no data descriptor, no encryption); stored; no extra field or comment;
  # the archive attribute and no other.
  check "$name: central header" "$(field "$header" 0 4) $(field "$header" 5 1) $(field "$header" 4 1) \
$(field "$header" 6 2) $(field "$header" 8 2) $(field "$header" 10 2) $extra_length $comment_length \
$(field "$header" 38 4)" "33639248 0 10 10 0 0 0 0 32"
  local_at=$(field "$header" 42 4)
  local=$(bytes "$zip" "$local_at" 30)
  check "$name: local header" "$(field "$local" 0 4) $(field "$local" 4 2) $(field "$local" 6 2) \
$(field "$local" 8 2) $(field "$local" 28 2) $(field "$local" 14 4) $(field "$local" 18 4)" \
    "67324752 10 0 0 0 $(field "$header" 16 4) $(field "$header" 20 4)"
  at=$((at + 46 + name_length + extra_length + comment_length))
done
unzip -tq "$zip" >/dev/null 2>&1
check "unzip tests every entry good" $? 0

mkdir -p "$scratch/c" "$scratch/t"
(cd "$scratch/c" && unzip -q "$zip")
folder="$scratch/c/TOLVARN"
for text in FAXHOOK.BAT LICENSE.TXT NUMBERS.DAT README.TXT TOLVARN.CFG; do
  bare=$(tr -d '\r' <"$folder/$text" | wc -l)
  ended=$(grep -c "$(printf '\r')\$" "$folder/$text")
  check "$text has CR LF line ends" "$ended" "$bare"
  other=$(LC_ALL=C grep -c '[^[:print:][:space:]]' "$folder/$text")
  check "$text is ASCII" "$other" 0
  wide=$(tr -d '\r' <"$folder/$text" | grep -c '.\{81\}')
  check "$text fits 80 columns" "$wide" 0
done
check "TOLVARN.EXE is this build's" "$(cmp -s "$folder/TOLVARN.EXE" "$build/TOLVARN.EXE" && echo same)" same
shown=$(tr -d '\r' <"$folder/README.TXT" | sed -n '/^    ECHO OFF$/,/^    :END$/p' | sed 's/^    //' | cksum)
check "README.TXT shows the FAXHOOK.BAT beside it" "$shown" "$(tr -d '\r' <"$folder/FAXHOOK.BAT" | cksum)"
other=$(grep -c -i 'SIGHUP\|man page\|apt install\|dpkg\|/usr/\|Windows 7\|PowerShell\|PUSHD\|%~dp0' \
  "$folder/README.TXT")
check "README.TXT is the DOS user's" "$other" 0
for fact in 'a 386 or later' 'MS-DOS 3.0 or later' 'HIMEM.SYS' 'What SHARE changes' \
  'TOLVARN: this build needs an XMS driver (HIMEM.SYS)' "tolvarn-$version-dos.zip"; do
  check "README.TXT tells: $fact" "$(grep -c -F "$fact" "$folder/README.TXT" | sed 's/^[1-9][0-9]*$/yes/')" yes
done

# hook NAME LAST-LINE [DOSBOX-SETTING=VALUE...]: FAXHOOK.BAT run by
# COMMAND.COM from T:, its output on the screen as the fax program leaves it;
# the screen's last line is the branch the errorlevel took.
fax_log() {
  printf '12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 %s OK"\r\n' "$1" \
    >"$folder/FAXIN.LOG"
}
hook() {
  name=$1
  expected=$2
  shift 2
  cp "$build/SCRDUMP.COM" "$build/BREAKIN.COM" "$scratch/t/"
  rm -f "$scratch/t/SCREEN.DMP"
  printf '@ECHO OFF\r\nCLS\r\n%s\r\nCOMMAND /C C:\\TOLVARN\\FAXHOOK.BAT\r\nT:\r\nCD \\\r\nSCRDUMP.COM\r\nECHO done>T:\\DONE.TXT\r\n' \
    "${breakin:-REM}" >"$scratch/t/RUN.BAT"
  if ! env TOLVARN_DOSBOX_MOUNTS="c=$scratch/c" "$@" sh "$here/dosbox-run" "$scratch/t" RUN.BAT 60; then
    check "$name" "DOSBox did not finish" "$expected"
    return
  fi
  last=$(od -An -v -tu1 "$scratch/t/SCREEN.DMP" | tr -s ' ' '\n' | sed '/^$/d' |
    awk 'NR % 2 == 1 { printf "%c", $1 + 0 } NR % 160 == 0 { print "" }' | sed 's/ *$//' |
    sed '/^$/d' | tail -n 1)
  check "$name" "$last" "$expected"
}

fax_log '+46705550123'
hook "an unlisted sender is forwarded" 'Forwarding the fax'
fax_log '+46315550199'
hook "a listed sender is kept" 'The sender is on the number list: not forwarded'
hook "no fax reception log fails" 'TOLVARN failed: see C:\TOLVARN\TOLVARN.LOG'
logged=$(grep -c 'was forwarded\|was not forwarded' "$folder/TOLVARN.LOG")
check "the activity log holds both decisions" "$logged" 2
# A fatal stop, with input from NUL: no key prompt holds the batch file.
fax_log '+46705550123'
cp "$folder/TOLVARN.CFG" "$scratch/TOLVARN.CFG"
printf 'C:\\ FAX\\IN.LOG\r\nNUMBERS.DAT\r\nTOLVARN.LOG\r\n' >"$folder/TOLVARN.CFG"
hook "a fatal stop is told apart and waits for no key" \
  'TOLVARN stopped or did not start: see the line above'
cp "$scratch/TOLVARN.CFG" "$folder/TOLVARN.CFG"
hook "without XMS the loader refuses" 'TOLVARN stopped or did not start: see the line above' \
  TOLVARN_DOSBOX_XMS=false
screen=$(od -An -v -tu1 "$scratch/t/SCREEN.DMP" | tr -s ' ' '\n' | sed '/^$/d' |
  awk 'NR % 2 == 1 { printf "%c", $1 + 0 } NR % 160 == 0 { print "" }' | sed 's/ *$//')
check "the refusal's line is on the screen above" \
  "$(printf '%s\n' "$screen" | grep -c -F 'TOLVARN: this build needs an XMS driver (HIMEM.SYS)')" 1
check "the refusal kept the fax" "$(test -f "$folder/FAXIN.LOG" && echo kept)" kept
# A break while the run reads a long number list.
awk 'BEGIN { for (i = 0; i < 300000; i++) printf "+4608%07d\r\n", i; printf "EOF\r\n" }' \
  >"$folder/NUMBERS.DAT"
breakin='T:\BREAKIN.COM'
hook "a break is told apart and waits for no key" '*Break*TOLVARN was broken off with Ctrl+Break'
breakin=

checks_done
