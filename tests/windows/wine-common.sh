# shellcheck shell=sh disable=SC2154 # scratch is the sourcing script's
# Shared by the Wine tests; sourced, not run. Needs WINEPREFIX (a booted
# prefix), TOLVARN_EXE (the built tolvarn.exe) and scratch (a directory for
# the cases).
# Each case works in drives of its own: T: and U: are the prefix's
# dosdevices links, pointed at the case's T and U directories.

export WINEDEBUG=-all
dosdevices="$WINEPREFIX/dosdevices"
passed=0
failed=0
case_failed=0

# Starts a case: fresh T and U directories, the drive links on them.
begin_case() {
  case_name=$1
  case_failed=0
  case_dir="$scratch/$case_name"
  mkdir -p "$case_dir/T" "$case_dir/U"
  ln -sfn "$case_dir/T" "$dosdevices/t:"
  ln -sfn "$case_dir/U" "$dosdevices/u:"
}

fail() {
  echo "FAIL $case_name: $*"
  case_failed=1
}

end_case() {
  if [ "$case_failed" -eq 0 ]; then
    echo "ok   $case_name"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

# put DRIVE-RELATIVE-PATH TEXT: a file with the text, escapes (\r\n) expanded.
put() {
  mkdir -p "$(dirname "$case_dir/$1")"
  printf '%b' "$2" >"$case_dir/$1"
}

# The bytes of a file with what varies from run to run replaced.
normalized() {
  sed -e 's/[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]/<date>/g' \
    -e 's/[0-9][0-9]:[0-9][0-9]:[0-9][0-9]/<time>/g' \
    -e 's/at address [0-9A-F]\{4\}:[0-9A-F]\{4\}/at address <address>/' "$1"
}

# expect_bytes WHAT FILE TEXT: the file, normalized, is the text.
expect_bytes() {
  printf '%b' "$3" >"$case_dir/.expected"
  normalized "$2" >"$case_dir/.actual"
  if ! cmp -s "$case_dir/.expected" "$case_dir/.actual"; then
    fail "$1 differs"
    echo "  expected:"
    od -c "$case_dir/.expected" | sed 's/^/    /'
    echo "  actual:"
    od -c "$case_dir/.actual" | sed 's/^/    /'
  fi
}

expect_present() {
  for name in "$@"; do [ -e "$case_dir/$name" ] || fail "$name is missing"; done
}

expect_absent() {
  for name in "$@"; do [ ! -e "$case_dir/$name" ] || fail "$name is still there"; done
}

# The closing line, and the script's status.
finish() {
  rm -f "$dosdevices/t:" "$dosdevices/u:"
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
