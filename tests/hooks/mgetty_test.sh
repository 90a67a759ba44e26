#!/bin/bash
# shellcheck source-path=SCRIPTDIR
# The mgetty glue as mgetty runs its notify program: through /bin/sh -c, from
# /, with input from /dev/null and output to a file, in a bare environment
# holding mgetty's variables (and the PATH it inherited, stubs first).
# FORWARD_COMMAND and ALERT_COMMAND are stubs that record their calls.
#
# Arguments: the built tolvarn, the configured hooks folder, the hooks
# source folder.
program=$1
hooks_build=$2
hooks_source=$3
here=$(dirname "$0")
# shellcheck source=lib.sh
. "$here/lib.sh"
# shellcheck source=cases.sh
. "$here/cases.sh"

new_fax=$hooks_build/mgetty/new_fax
server=mgetty
dir=$scratch/tolvarn
conf=$scratch/hook.conf
mkdir "$scratch/incoming"
pages="$scratch/incoming/fn1223S0-p01.01 $scratch/incoming/fn1223S0-p02.01"
# shellcheck disable=SC2086 # two plain file names
touch $pages
make_stub forward
make_stub alert
# Whatever syslog the machine has is left alone.
make_stub logger

# mgetty builds the command line with the id between single quotes, after
# dropping any quote from it; a quote that remains here is escaped instead,
# so that the glue receives every byte of the id.
# A hangup code not 0 with pages is a receive that broke off after them; 70
# with none, one that broke off before the first page.
deliver() {
    local hangup=$1 id=$2 count=2 files=$pages
    [ "${3:-}" = no-pages ] && count=0 files=
    (cd / && env -i PATH="$stubs:/usr/sbin:/usr/bin:/sbin:/bin" \
        CALLER_ID=5550100 CALLED_ID=5550199 CALL_DATE=1223 CALL_TIME=1030 \
        DEVICE=ttyS0 TOLVARN_HOOK_CONF="$conf" \
        /bin/sh -c "$new_fax $hangup $(shell_quoted "$id") $count $files >$scratch/out 2>&1 </dev/null")
}

check_row() {
    local name=$1 id=$2 situation=$3 outcome=$4 logged=$5 hangup=0
    case_name=mgetty/$name
    forget_calls
    prepare_case "$dir" "$conf" "$situation" "$id" \
        "FORWARD_COMMAND=$stubs/forward" "ALERT_COMMAND=$stubs/alert"
    case $situation in broken-off | no-pages) hangup=70 ;; esac
    deliver "$hangup" "$id" "$situation"

    case $situation:$outcome in
    no-pages:undecided) expect_one_call forward 70 "$id" 0 ;;
    *:forward | *:error-forward)
        # shellcheck disable=SC2086
        expect_one_call forward "$hangup" "$id" 2 $pages
        ;;
    *) expect_no_call forward ;;
    esac
    case $outcome in
    error-*) [ "$(count_calls alert)" -eq 1 ] || fail "alert called $(count_calls alert) times, expected once" ;;
    *) expect_no_call alert ;;
    esac
    check_decision_dir "$dir" "$situation" "$outcome" "$logged" "$id" "$conf"
}

row() {
    check_row "$@"
}
cases
hostile_cases

# The default alert is a syslog line at priority err; a forwarder that fails
# is logged there too.
case_name=mgetty/default-alert
forget_calls
make_stub forward 1
prepare_case "$dir" "$conf" no-program '+46315550199' "FORWARD_COMMAND=$stubs/forward"
deliver 0 '+46315550199'
alerted=0
for record in $(calls_of logger); do
    call_is "$record" -t tolvarn -p user.err -- \
        'tolvarn could not decide a received fax; forwarding it failed, FORWARD_COMMAND exit code 1 (its activity log may hold a decision; see the system log, tag tolvarn)' &&
        alerted=$((alerted + 1))
    call_is "$record" -t tolvarn -p user.err -- 'FORWARD_COMMAND failed with exit code 1' &&
        forward_failure=logged
done
[ "$alerted" -eq 1 ] || fail "the alert was logged $alerted times, expected once"
[ "${forward_failure:-}" = logged ] || fail "the failed FORWARD_COMMAND was not logged"
make_stub forward

# A forwarder that fails: the alert tells it, whatever the fax was handed on
# for. Situation, sender id, the alert.
forward_fails() {
    local situation=$1 id=$2 hangup=0
    case_name=mgetty/forward-fails/$situation
    forget_calls
    make_stub forward 4
    prepare_case "$dir" "$conf" "$situation" "$id" \
        "FORWARD_COMMAND=$stubs/forward" "ALERT_COMMAND=$stubs/alert"
    [ "$situation" = no-pages ] && hangup=70
    deliver "$hangup" "$id" "$situation"
    [ "$(count_calls forward)" -eq 1 ] || fail "forward called $(count_calls forward) times, expected once"
    expect_one_call alert "$3"
}
forward_fails plain '+46 8 765 4321' \
    'tolvarn: FORWARD_COMMAND failed with exit code 4: a received fax was not forwarded (see the system log, tag tolvarn)'
forward_fails no-pages '+46 8 765 4321' \
    'tolvarn: FORWARD_COMMAND failed with exit code 4: a received fax was not forwarded (see the system log, tag tolvarn)'
forward_fails no-program '+46 8 765 4321' \
    'tolvarn could not decide a received fax; forwarding it failed, FORWARD_COMMAND exit code 4 (its activity log may hold a decision; see the system log, tag tolvarn)'
make_stub forward

# The older wiring, a link to the glue in mgetty-fax's place, with the
# default forwarder: the glue, started again as its own forwarder, decides
# nothing twice and hands the fax to the diverted script, here absent.
case_name=mgetty/own-forwarder
forget_calls
prepare_case "$dir" "$conf" plain '+46 8 765 4321' "FORWARD_COMMAND=$new_fax" "ALERT_COMMAND=$stubs/alert"
deliver 0 '+46 8 765 4321'
expect_entry "$dir" '+4687654321' forward
if [ -e /etc/mgetty/new_fax.distrib ]; then
    echo "SKIP $case_name: this machine has an /etc/mgetty/new_fax.distrib"
else
    expect_one_call alert 'tolvarn: FORWARD_COMMAND failed with exit code 1: a received fax was not forwarded (see the system log, tag tolvarn)'
fi

# The glue's own default forwarder, in a copy of the glue, is the stub: a
# broken ON_ERROR leaves the fax forwarded.
deliver_with_defaults() {
    sed "s|^FORWARD_COMMAND=.*|FORWARD_COMMAND=$stubs/forward|" "$new_fax" >"$scratch/new_fax"
    chmod 755 "$scratch/new_fax"
    new_fax=$scratch/new_fax deliver 0 "$1"
    # shellcheck disable=SC2086
    expect_one_call forward 0 "$1" 2 $pages
}
settings_not_data_case ON_ERROR=hold "FORWARD_COMMAND=$stubs/forward" "ALERT_COMMAND=$stubs/alert"

deliver_at_once() {
    deliver 0 "$2"
}
expect_handed_on() {
    local i record matching
    for i in "$@"; do
        matching=0
        for record in $(calls_of forward); do
            # shellcheck disable=SC2086
            call_is "$record" 0 "+46 8 555 010$i" 2 $pages && matching=$((matching + 1))
        done
        [ "$matching" -eq 1 ] || fail "fax $i forwarded $matching times, expected once"
    done
    [ "$(count_calls forward)" -eq $# ] || fail "$(count_calls forward) faxes forwarded, expected $#"
    expect_no_call alert
}
many_at_once_case "TOLVARN_PROGRAM=$program" "TOLVARN_HOOK=$hooks_build/tolvarn-hook" \
    "FORWARD_COMMAND=$stubs/forward" "ALERT_COMMAND=$stubs/alert"

finish
