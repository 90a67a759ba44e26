#!/bin/sh
# A release zip as a Windows user takes it: its contents against the list,
# its text files ASCII with CR LF line ends, its checksum, the program's
# architecture, imports, version resource and manifest; then unpacked into a
# fresh Wine prefix of its architecture (a 32-bit Windows for win32) as
# C:\TOLVARN, its own batch file run from another folder on each outcome.
# Usage: release.sh ZIP win64|win32   (SHA256SUMS beside the zip)
set -u
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
architecture=$2
scratch=$(mktemp -d)
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="$scratch/prefix"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# shellcheck source=tests/support/checks.sh
. "$(cd "$(dirname "$0")/.." && pwd)/support/checks.sh"

case $architecture in
  win64) format=pei-x86-64 tools=x86_64 ;;
  win32) format=pei-i386 tools=i686 ;;
  *) echo "usage: release.sh ZIP win64|win32" >&2; exit 2 ;;
esac

listing=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
check "contents" "$listing" "TOLVARN/ TOLVARN/FAXHOOK.BAT TOLVARN/LICENSE.TXT TOLVARN/NUMBERS.DAT \
TOLVARN/README.TXT TOLVARN/TOLVARN.CFG TOLVARN/TOLVARN.EXE TOLVARN/WINDOWS.TXT "
sums=$(cd "$(dirname "$zip")" && grep " $(basename "$zip")\$" SHA256SUMS | sha256sum -c --quiet - \
  2>&1 && echo good)
check "checksum in SHA256SUMS" "$sums" good

mkdir -p "$scratch/unpacked"
(cd "$scratch/unpacked" && unzip -q "$zip")
folder="$scratch/unpacked/TOLVARN"
for text in FAXHOOK.BAT LICENSE.TXT NUMBERS.DAT README.TXT TOLVARN.CFG WINDOWS.TXT; do
  # Lines without their CR, or bytes outside printable ASCII.
  bare=$(tr -d '\r' <"$folder/$text" | wc -l)
  ended=$(grep -c "$(printf '\r')\$" "$folder/$text")
  check "$text has CR LF line ends" "$ended" "$bare"
  other=$(LC_ALL=C grep -c '[^[:print:][:space:]]' "$folder/$text")
  check "$text is ASCII" "$other" 0
done
check "FAXHOOK.BAT changes to its own folder first" \
  "$(sed -n '2p' "$folder/FAXHOOK.BAT" | tr -d '\r')" 'PUSHD "%~dp0"'
# The README's listing of the batch file, indented as code, from its first
# line to its last.
shown=$(tr -d '\r' <"$folder/README.TXT" | sed -n '/^    @ECHO OFF$/,/^    POPD$/p' |
  sed 's/^    //' | cksum)
check "README.TXT shows the FAXHOOK.BAT beside it" "$shown" "$(tr -d '\r' <"$folder/FAXHOOK.BAT" | cksum)"
# Written for a Windows user: no POSIX signals, manual pages or Debian.
other=$(grep -c -i 'SIGHUP\|man page\|manual page\|apt install\|dpkg\|/usr/' "$folder/README.TXT")
check "README.TXT is the Windows user's" "$other" 0
check "README.TXT names this release's zip" \
  "$(grep -c "tolvarn-$(basename "$zip" | sed -n 's/^tolvarn-\(.*\)-win[0-9]*\.zip$/\1/p')-win64.zip" \
    "$folder/README.TXT")" 3
check "WINDOWS.TXT is the user part of docs/WINDOWS.md" \
  "$(grep -c 'How DOS maps onto Win32\|What the tests under Wine' "$folder/WINDOWS.TXT")" 1

exe="$folder/TOLVARN.EXE"
check "architecture" "$("$tools-w64-mingw32-objdump" -f "$exe" | sed -n 's/.*file format //p')" \
  "$format"
imports=$("$tools-w64-mingw32-objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
  tr '[:lower:]' '[:upper:]' | sort | tr '\n' ' ')
check "imports" "$imports" "KERNEL32.DLL MSVCRT.DLL "
resources=$("$tools-w64-mingw32-windres" -i "$exe" -O rc 2>/dev/null)
version=$(basename "$zip" | sed -n 's/^tolvarn-\(.*\)-win[0-9]*\.zip$/\1/p')
for value in '"ProductName", "TOLVARN"' "\"ProductVersion\", \"$version\"" \
  "\"FileVersion\", \"$version\"" '"FileDescription", "TOLVARN fax forwarding filter"' \
  '"LegalCopyright", "Copyright (c)'; do
  found=$(printf '%s\n' "$resources" | grep -c -F "$value")
  check "version resource $value" "$found" 1
done
for value in 'level=""asInvoker""' '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' \
  '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
  found=$(printf '%s\n' "$resources" | grep -c -F "$value")
  check "manifest $value" "$found" 1
done

# The fresh prefix, with the zip unpacked on its C: drive.
if [ "$architecture" = win32 ]; then export WINEARCH=win32; else export WINEARCH=win64; fi
wineboot -i >/dev/null 2>&1
wineserver -w
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
(cd "$WINEPREFIX/drive_c" && unzip -q "$zip")
home="$WINEPREFIX/drive_c/TOLVARN"
check "a $architecture prefix" "$(sed -n 's/^#arch=//p' "$WINEPREFIX/system.reg")" "$architecture"

fax_log() {
  printf '12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 %s OK"\r\n' "$1" \
    >"$home/FAXIN.LOG"
}
# outcome NAME LAST-LINE: the batch file, started from C:\ by its full name.
outcome() {
  last=$(cd "$WINEPREFIX/drive_c" && wine cmd /c 'C:\TOLVARN\FAXHOOK.BAT' </dev/null 2>/dev/null |
    tr -d '\r' | sed '/^$/d' | tail -n 1)
  check "$1" "$last" "$2"
}

fax_log '+46705550123'
outcome "an unlisted sender is forwarded" 'Forwarding the fax'
fax_log '+46315550199'
outcome "a listed sender is kept" \
  'The sender is on the number list in "C:\TOLVARN\NUMBERS.DAT": not forwarded'
outcome "no fax reception log fails" 'TOLVARN failed: see "C:\TOLVARN\TOLVARN.LOG"'
logged=$(grep -c 'was forwarded\|was not forwarded' "$home/TOLVARN.LOG")
check "the activity log holds both decisions" "$logged" 2

# The folder unpacked as a user may name it, with cmd's & in the name, its
# batch file started there: its lines name the folder whole, and nothing of
# the name runs as a command.
mkdir -p "$WINEPREFIX/drive_c/Fax & Briefe"
cp "$home"/* "$WINEPREFIX/drive_c/Fax & Briefe/"
rm -f "$WINEPREFIX/drive_c/Fax & Briefe/TOLVARN.LOG"
fax_log '+46315550199'
cp "$home/FAXIN.LOG" "$WINEPREFIX/drive_c/Fax & Briefe/FAXIN.LOG"
(cd "$WINEPREFIX/drive_c/Fax & Briefe" && wine cmd /c FAXHOOK.BAT </dev/null \
  >"$scratch/ampersand.out" 2>"$scratch/ampersand.err")
check "a folder named with & keeps the line whole" \
  "$(tr -d '\r' <"$scratch/ampersand.out" | sed '/^$/d' | tail -n 1)" \
  'The sender is on the number list in "C:\Fax & Briefe\NUMBERS.DAT": not forwarded'
check "a folder named with & runs no command" "$(tr -d '\r' <"$scratch/ampersand.err")" ''

checks_done
