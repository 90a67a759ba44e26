#!/bin/sh
# The test header's self-test under DOSBox: GTSELF.EXE's cases reported as
# their suites' names say (Failing... failed, Skipping... skipped, the rest
# passed), every one of them run, and the failures saying what failed.
# Usage: selftest_run.sh BUILD-DIRECTORY
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/msdos/run-program.sh
. "$here/run-program.sh"
trap 'rm -rf "$scratch"' EXIT
run_program "$build" GTSELF 60
cat "$results"

failures=0
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

# Each case's verdict, the line after its own output.
awk '/^\[ RUN      \] / { name = $4 }
     /^\[( +OK|  FAILED|  SKIPPED) +\] / && name != "" { print $0; name = "" }' "$results" |
  sed 's/^\[ *\([A-Z]*\) *\] /\1 /' >"$scratch/verdicts"
while read -r verdict name; do
  case $name in
  *Failing*) want=FAILED ;;
  *Skipping*) want=SKIPPED ;;
  *) want=OK ;;
  esac
  [ "$verdict" = "$want" ] || fail "$name reported $verdict, expected $want"
done <"$scratch/verdicts"

count() { grep -c "$1" "$scratch/verdicts" || true; }
[ "$(count '^FAILED')" -eq 38 ] || fail "$(count '^FAILED') cases failed, expected 38"
[ "$(count '^SKIPPED')" -eq 2 ] || fail "$(count '^SKIPPED') cases skipped, expected 2"
[ "$(count '^OK')" -eq 7 ] || fail "$(count '^OK') cases passed, expected 7"
[ "$level" = 1 ] || fail "errorlevel not 1 after failures"

# What the failures say: the values, the messages, the traces, no check past
# a fatal one.
for text in 'message of ExpectEq' '    Which is: 2' '    Which is: "left\\r\\n"' \
    '    Which is: { 1, 3 }' '    Which is: (nullopt)' '    Which is: 2$' \
    'Expected: (5) != (5), actual: 5 vs 5' 'Value of: 1 == 2' 'it throws' \
    'message of AddFailure' 'second of ExpectGoesOn' 'message of Fail' \
    'SelfTest.cpp:[0-9]*: outer trace' 'SelfTest.cpp:[0-9]*: 42' \
    'escaped from the body' 'skipped on purpose' 'skipped from called code' 'failing SetUp' \
    'Expected: has substring "needle"' '  Actual: "haystack"' \
    'Expected: starts with "prefix"' 'Expected: is empty' '  Actual: { 5 }' \
    'Expected: has 2 elements where' 'element #1 is equal to 2' '  Actual: { 1, 9 }' \
    'message of ExpectThat' 'Value of: std::string("x")' \
    '^Three$' '^\[  FAILED  \] FailingIndexed/Numbers.AreSmall/1$'; do
  grep -q -- "$text" "$results" || fail "no line matches: $text"
done
if grep -q 'NEVER REACHED' "$results"; then fail "a check ran after a fatal one or a skip"; fi
if grep -q 'a trace that no failure shows' "$results"; then fail "a trace shown without a failure"; fi

[ "$failures" -eq 0 ]
