# shellcheck shell=sh
# The checks of a shell test, sourced: "check NAME GOT EXPECTED" prints an
# ok or a FAIL line and counts it; "checks_done" prints the counts and
# fails when any check did.
passed=0
failed=0

check() {
  if [ "$2" = "$3" ]; then
    echo "ok   $1"
    passed=$((passed + 1))
  else
    echo "FAIL $1: '$2', expected '$3'"
    failed=$((failed + 1))
  fi
}

checks_done() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
