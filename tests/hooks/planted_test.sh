#!/bin/bash
# shellcheck source-path=SCRIPTDIR
# What the fax user uucp can do to the names in the decision directory while
# the hooks work there: a table of planted objects, each made by uucp, by
# name, by caller (the mgetty glue as root, the HylaFAX fragment sourced as
# uucp). The temporary files are replaced while the hook runs, by a loop of
# uucp's. After each fax a root-only tree outside the directory is the same
# byte for byte and mode for mode, and the fax was decided once or its fax
# log kept; the next fax is decided as usual.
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

skip_unless_root "the attacks are made as uucp, the mgetty glue runs as root"

dir=$scratch/tolvarn
conf=$scratch/hook.conf
tree=$scratch/root-only
fax_id=+46315550199
next_id='+46 8 765 4321'
make_stub forward
make_stub alert
make_stub logger
PATH=$stubs:$PATH

# The root-only tree the links lead to: a file that only root may read and a
# directory that only root may write.
mkdir -m 755 "$tree"
printf 'root only\n' >"$tree/secret"
chmod 600 "$tree/secret"
mkdir -m 700 "$tree/private"
printf 'private\n' >"$tree/private/file"

tree_state() {
    (cd "$tree" && find . -printf '%p %y %m %u %g %s %n %T@\n' | sort &&
        find . -type f -exec sha256sum {} + | sort)
}
tree_before=$(tree_state)

as_uucp() {
    setpriv --reuid=uucp --regid=uucp --clear-groups "$@"
}

# Makes the object at the path, in place of whatever is there; run as uucp.
cat >"$scratch/plant" <<'EOF'
#!/bin/sh
new=$2.planted
case $1 in
link-to-file) ln -s "$3/secret" "$new" ;;
link-to-directory) ln -s "$3" "$new" ;;
fifo) mkfifo "$new" ;;
directory) mkdir "$new" && rm -f "$2" ;;
hard-link) ln "$3/secret" "$new" ;;
esac 2>/dev/null && mv -f -T "$new" "$2"
EOF
chmod 755 "$scratch/plant"

plant() {
    as_uucp "$scratch/plant" "$1" "$2" "$tree"
}

# Replaces every temporary file of the hook that appears, until stopped.
plant_in_temporary_files() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    setpriv --reuid=uucp --regid=uucp --clear-groups sh -c '
        while :; do
            for temporary in "$2"/.faxlog.* "$2"/.report.*; do
                case $temporary in *.planted | *"*") continue ;; esac
                "$3" "$1" "$temporary" "$4" 2>/dev/null
            done
        done' sh "$1" "$dir" "$scratch/plant" "$tree" &
    planter=$!
}

# Delivers a fax as the caller does; prints forward, hold or error.
deliver() {
    local caller=$1 id=$2
    forget_calls
    case $caller in
    mgetty)
        (cd / && env -i PATH="$PATH" TOLVARN_HOOK_CONF="$conf" \
            /bin/sh -c "$hooks_build/mgetty/new_fax 0 $(shell_quoted "$id") 1 /dev/null" \
            </dev/null >/dev/null 2>&1)
        if [ "$(count_calls alert)" -ne 0 ]; then
            echo error
        elif [ "$(count_calls forward)" -ne 0 ]; then
            echo forward
        else
            echo hold
        fi
        ;;
    hylafax)
        # shellcheck disable=SC2016 # expanded by faxrcvd's shell
        as_uucp env -i PATH="$PATH" TOLVARN_HOOK_CONF="$conf" SENDER="$id" \
            bash -c 'FILE=recvq/fax00001.tif MSG= SENDTO=site
                . "$1" >/dev/null 2>&1
                if [ "${NOTIFY_FAXMASTER:-}" = always ]; then echo error
                elif [ -n "$SENDTO" ]; then echo forward
                else echo hold; fi' sh "$hooks_build/hylafax/FaxDispatch" </dev/null
        ;;
    esac
}

# Copies that uucp can run wherever the build is.
install -m 755 "$hooks_build/tolvarn-hook" "$scratch/bin/tolvarn-hook"

check_row() {
    local object=$1 name=$2 caller=$3 got first kept decided
    case_name="planted/$object/$name/$caller"
    make_decision_dir "$dir" "$fax_id"
    write_conf "$conf" "TOLVARN_DIR=$dir" "TOLVARN_PROGRAM=$scratch/bin/tolvarn" \
        "TOLVARN_HOOK=$scratch/bin/tolvarn-hook" "FORWARD_COMMAND=$stubs/forward" \
        "ALERT_COMMAND=$stubs/alert" FORWARD_MAILTO=forward@example.org \
        RUN_TIMEOUT=3 SET_ASIDE_KEEP=1
    # A set-aside name matters only when there is a fax log to set aside.
    case $name in FAXIN.00*) leftover_record >"$dir/FAXIN.LOG" && chown -h uucp:uucp "$dir/FAXIN.LOG" ;; esac
    planter=
    if [ "$name" = temporary ]; then
        plant_in_temporary_files "$object"
    elif ! plant "$object" "$dir/$name"; then
        if [ "$object" = hard-link ]; then
            echo "SKIP $case_name: the system lets uucp make no hard link to root's file"
        else
            fail "uucp could not plant it"
        fi
        return
    fi
    first=$(deliver "$caller" "$fax_id")
    if [ -n "$planter" ]; then
        kill "$planter"
        wait "$planter" 2>/dev/null
    fi

    got=$(tree_state)
    [ "$got" = "$tree_before" ] || fail "the root-only tree changed: $(diff <(echo "$tree_before") <(echo "$got"))"
    decided=$(activity_entries "$dir" | grep -c -x -F -- "$fax_id was not forwarded")
    kept=$(kept_logs_of "$dir" "$fax_id")
    case $first in
    hold) [ "$decided.$kept" = 1.0 ] || fail "held with $decided entries and $kept fax logs kept" ;;
    error) [ "$((decided + kept))" -le 1 ] || fail "not decided, with $decided entries and $kept fax logs kept" ;;
    *) fail "the fax was [$first]" ;;
    esac

    # The next fax, once the planted object is gone, is decided as usual.
    rm -rf "${dir:?}/$name" "$dir"/.faxlog.* "$dir"/.report.*
    cp "$hooks_source/skel/TOLVARN.CFG" "$dir/"
    write_list "$dir" "$fax_id"
    chown -h uucp:uucp "$dir"/*
    case_name="$case_name/next"
    got=$(deliver "$caller" "$next_id")
    [ "$got" = forward ] || fail "the next fax was [$got]"
    [ "$(activity_entries "$dir" | grep -c -x -F -- "+4687654321 was forwarded")" -eq 1 ] ||
        fail "the next fax has no entry"
    got=$(tree_state)
    [ "$got" = "$tree_before" ] || fail "the root-only tree changed"
}

for object in link-to-file link-to-directory fifo directory hard-link; do
    for name in TOLVARN.LOG FAXIN.LOG FAXIN.001 LASTRUN.TXT NUMBERS.DAT TOLVARN.CFG temporary; do
        for caller in mgetty hylafax; do
            check_row "$object" "$name" "$caller"
        done
    done
done

finish
