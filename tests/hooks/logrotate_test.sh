#!/bin/bash
# shellcheck source-path=SCRIPTDIR
# The logrotate rule on a decision directory as the package makes it: the
# activity log is rotated away and no empty log is left in its place, so the
# next run creates the log with its header.
#
# Arguments: the built tolvarn, the configured hooks folder, the hooks
# source folder.
program=$1
hooks_build=$2
hooks_source=$3
here=$(dirname "$0")
# shellcheck source=lib.sh
. "$here/lib.sh"

skip_unless_root "the rule rotates as root, group uucp"
command -v logrotate >/dev/null || {
    echo "FAIL: logrotate is not installed"
    exit 1
}

dir=$scratch/tolvarn
conf=$scratch/hook.conf
rule=$scratch/rule
make_stub logger
PATH=$stubs:$PATH
make_decision_dir "$dir" +46315550199
write_conf "$conf" "TOLVARN_DIR=$dir" "TOLVARN_PROGRAM=$program"
sed "s|^/var/lib/tolvarn/|$dir/|" "$hooks_source/logrotate" >"$rule"
chmod 644 "$rule"

decide() {
    out=$(TOLVARN_HOOK_CONF=$conf "$hooks_build/tolvarn-hook" "$1" </dev/null)
    [ "$out" = "$2" ] || fail "decided [$out], expected [$2]"
}

rotate() {
    logrotate -f -s "$scratch/state" "$rule" >"$scratch/rotate.out" 2>&1 ||
        fail "logrotate failed: $(cat "$scratch/rotate.out")"
}

header_of() {
    head -n 1 "$1" | cut -c 1-27
}

case_name=rotate/the-log
decide +46315550199 hold
rotate
[ ! -e "$dir/TOLVARN.LOG" ] || fail "a file was left as TOLVARN.LOG"
[ -f "$dir/TOLVARN.LOG.1" ] || fail "no TOLVARN.LOG.1"
grep -q "from +46315550199 was not forwarded" "$dir/TOLVARN.LOG.1" ||
    fail "the rotated log lost its entry"

case_name=rotate/next-run-writes-the-header
decide '+46 8 765 4321' forward
[ "$(header_of "$dir/TOLVARN.LOG")" = "**** TOLVARN LOG Created on" ] ||
    fail "the new log begins [$(head -n 1 "$dir/TOLVARN.LOG")]"
expect_entry "$dir" +4687654321 forward

case_name=rotate/not-an-empty-log
: >"$dir/TOLVARN.LOG"
rotate
if [ ! -e "$dir/TOLVARN.LOG" ] || [ -s "$dir/TOLVARN.LOG" ] || [ -e "$dir/TOLVARN.LOG.2.gz" ]; then
    fail "an empty log was rotated"
fi

case_name=rotate/installed-rule-parses
logrotate -d "$hooks_source/logrotate" >"$scratch/debug.out" 2>&1 ||
    fail "logrotate -d: $(cat "$scratch/debug.out")"

finish
