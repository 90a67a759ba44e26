# shellcheck shell=bash
# The cases that both glues are tested with, each as its server calls it.
# A driver defines check_row, which sets up the case, delivers the fax and
# checks what follows, and then calls cases and hostile_cases; for the
# cases of the settings file and of many faxes at once, below, it sets
# server (the first part of each case's name) and defines the steps that
# are its server's own.
#
#   row NAME SENDER-ID SITUATION OUTCOME LOGGED-ID
#
# SITUATION   plain           the decision directory as installed
#             broken-off      the receive ended in error after 2 pages
#             no-pages        the receive ended in error before any page
#             lf-list         the number list has LF line ends
#             lf-list-held    the same, with ON_ERROR=hold
#             leftover        a fax log of an earlier failed run is there
#             no-program      TOLVARN_PROGRAM names no file
#             listed-as-normalised  the list also holds the id as
#                             tolvarn-hook --normalise prints it
# OUTCOME     forward, hold; undecided (not the program's to decide: handed
#             on as forwarded); error-forward, error-hold (undecided, alert)
# LOGGED-ID   the id of the activity-log entry; = for what
#             tolvarn-hook --normalise prints

# The ids on every case's number list.
listed_ids='+46315550199 +46705550123 046705550123'

cases() {
    row listed '+46315550199' plain hold '+46315550199'
    row not-listed '+46 8 765 4321' plain forward '+4687654321'
    row padded '   +46315550199   ' plain hold '+46315550199'
    row spaced '+46 31 555 01 99' plain hold '+46315550199'
    row quoted '"+46315550199"' plain hold '+46315550199'
    row comma-holding '+46,31,555,0199' plain hold '+46315550199'
    row control-bytes "$(printf '+46\r31\t555\0330199\032')" plain hold '+46315550199'
    row empty '' plain forward ''
    row spaced-listed '+46 70 555 0123' plain hold '+46705550123'
    row same-first-12-columns '+46 70 555 0999' plain forward '+46705550999'
    row longer-than-12 '0046 70 555 0123' plain hold '046705550123'
    row broken-off '+46 8 765 4321' broken-off forward '+4687654321'
    row broken-off-listed '+46315550199' broken-off hold '+46315550199'
    row broken-off-no-pages '+46315550199' no-pages undecided -
    row lf-only-list '+46315550199' lf-list error-forward -
    row lf-only-list-held '+46315550199' lf-list-held error-hold -
    row leftover-fax-log '+46 8 765 4321' leftover forward '+4687654321'
    row tolvarn-missing '+46315550199' no-program error-forward -
}

# Ids that try to be more than data: each leads to its decision and to
# nothing else.
hostile_cases() {
    row command-substitution "\$(touch $canary)" plain forward =
    row backquotes "\`touch $canary\`" listed-as-normalised hold =
    row semicolons "+46; touch $canary; #" plain forward =
    row single-quotes "'; touch $canary; '" plain forward =
    row double-quotes "\"; touch $canary; \"" listed-as-normalised hold =
    row newline "+46315550199${nl}touch $canary" plain forward =
    row long-byte-run "$(long_byte_run)" listed-as-normalised hold =
    row option-like '--normalise' plain forward =
    row wildcards '* ? [a-z]' plain forward =
    row path-like '../../../etc/passwd' plain forward =
    row printf-format '%s%n%d' plain forward =
}

# 3000 bytes 0xFF, a command, 2000 bytes A.
long_byte_run() {
    head -c 3000 /dev/zero | tr '\0' '\377'
    printf '$(touch %s)' "$canary"
    head -c 2000 /dev/zero | tr '\0' A
}

# The fax log that an earlier failed run left.
leftover_record() {
    printf '12-22-2025,23:59:01,"RECEIVED FAX FROM                            +46111111111"\r\n'
}

# Sets up the decision directory and the settings for a case. Arguments:
# the directory, the settings file, the situation, the sender id; further
# settings lines follow.
prepare_case() {
    local dir=$1 conf=$2 situation=$3 id=$4 tolvarn=$program on_error=forward normalised
    shift 4
    # shellcheck disable=SC2086 # a list of plain ids
    make_decision_dir "$dir" $listed_ids
    case $situation in
    lf-list | lf-list-held)
        printf '+46315550199\nEOF\n' >"$dir/NUMBERS.DAT"
        ;;
    leftover)
        leftover_record >"$dir/FAXIN.LOG"
        ;;
    no-program)
        tolvarn=$scratch/no-such-dir/tolvarn
        ;;
    esac
    [ "$situation" = lf-list-held ] && on_error=hold
    write_conf "$conf" "TOLVARN_DIR=$dir" "TOLVARN_PROGRAM=$tolvarn" \
        "TOLVARN_HOOK=$hooks_build/tolvarn-hook" "ON_ERROR=$on_error" "$@"
    if [ "$situation" = listed-as-normalised ]; then
        normalised=$(TOLVARN_HOOK_CONF=$conf "$hooks_build/tolvarn-hook" --normalise "$id")
        # shellcheck disable=SC2086
        write_list "$dir" $listed_ids "$normalised"
    fi
}

# Checks the decision directory after a case: the activity-log entry and
# that nothing else was made there but what the outcome brings.
check_decision_dir() {
    local dir=$1 situation=$2 outcome=$3 logged=$4 id=$5 conf=$6
    [ "$logged" = = ] &&
        logged=$(TOLVARN_HOOK_CONF=$conf "$hooks_build/tolvarn-hook" --normalise "$id")
    expect_entry "$dir" "$logged" "$outcome"
    case $outcome in
    undecided) set -- ;;
    forward | hold) set -- LASTRUN.TXT TOLVARN.LOG ;;
    *) set -- LASTRUN.TXT FAXIN.LOG ;;
    esac
    case $situation in
    lf-list | lf-list-held) set -- "$@" TOLVARN.LOG ;;
    leftover)
        set -- "$@" FAXIN.001
        leftover_record | cmp -s - "$dir/FAXIN.001" ||
            fail "the earlier fax log was not kept unchanged as FAXIN.001"
        ;;
    esac
    expect_names "$dir" NUMBERS.DAT TOLVARN.CFG "$@"
    expect_no_canary
}

# A setting with a command after it is no setting: its line is logged by
# its number, the command never runs, and the setting keeps its default.
# Arguments: the setting (NAME=VALUE), then the server's settings lines.
# The driver's deliver_with_defaults ID delivers a fax from ID and checks
# that the setting's default decided where it went.
settings_not_data_case() {
    local broken="$1; touch $canary" line logged=0 record
    shift
    case_name=$server/settings-not-data
    forget_calls
    prepare_case "$dir" "$conf" plain '+46315550199' "$@" "$broken"
    deliver_with_defaults '+46315550199'
    line=$(grep -n -x -F -- "$broken" "$conf" | cut -d: -f1)
    for record in $(calls_of logger); do
        call_is "$record" -t tolvarn -p user.err -- "$conf, line $line: not a setting NAME=value" &&
            logged=1
    done
    [ "$logged" -eq 1 ] || fail "the wrong line was not logged"
    expect_no_canary
}

# Twenty faxes at once, every second one from a sender on the list: each
# has its one entry in the activity log, and the others are handed on once
# each. Arguments: the server's settings lines. The driver's
# deliver_at_once I ID delivers fax I (01 to 20) from ID, and
# expect_handed_on I... checks that the faxes I, and no others, were handed
# on once each, and that nothing alerted.
many_at_once_case() {
    local i held='' want_entries='' handed_on='' got want
    case_name=$server/20-at-once
    forget_calls
    for i in 02 04 06 08 10 12 14 16 18 20; do
        held="$held +468555010$i"
    done
    # shellcheck disable=SC2086 # plain ids
    make_decision_dir "$dir" $held
    write_conf "$conf" "TOLVARN_DIR=$dir" "$@"
    for i in 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20; do
        deliver_at_once "$i" "+46 8 555 010$i" &
    done
    wait
    for i in 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20; do
        case " $held " in
        *" +468555010$i "*) want_entries="$want_entries+468555010$i was not forwarded$nl" ;;
        *)
            want_entries="$want_entries+468555010$i was forwarded$nl"
            handed_on="$handed_on $i"
            ;;
        esac
    done
    # shellcheck disable=SC2086 # plain numbers
    expect_handed_on $handed_on
    got=$(activity_entries "$dir" | sort)
    want=$(printf '%s' "$want_entries" | sort)
    [ "$got" = "$want" ] || fail "activity log entries: [$got], expected [$want]"
    expect_names "$dir" LASTRUN.TXT NUMBERS.DAT TOLVARN.CFG TOLVARN.LOG
}
