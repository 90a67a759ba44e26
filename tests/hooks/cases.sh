# shellcheck shell=bash
# The cases that both glues are tested with, each as its server calls it.
# A driver defines check_row, which sets up the case, delivers the fax and
# checks what follows, and then calls cases and hostile_cases.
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
