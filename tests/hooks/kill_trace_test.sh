#!/bin/bash
# shellcheck source-path=SCRIPTDIR
# A hook killed at any point leaves nothing half done. A trace of one hook,
# started as root as mgetty starts it, lists its system calls; then, for each
# of them in turn, a hook is killed there by strace, and a second hook for
# another fax comes while what the first started may still run (the program
# takes a tenth of a second longer than it would). The second fax is always
# decided, once; the first is decided once or its fax log kept, never both,
# never lost to the next fax.
#
# Arguments: the built tolvarn, the configured hooks folder, the hooks
# source folder.
program=$1
hooks_build=$2
hooks_source=$3
here=$(dirname "$0")
# shellcheck source=lib.sh
. "$here/lib.sh"

skip_unless_root "the hook starts as root and works as uucp"
command -v strace >/dev/null || {
    echo "FAIL: strace is not installed"
    exit 1
}

hook=$hooks_build/tolvarn-hook
dir=$scratch/tolvarn
conf=$scratch/hook.conf
killed_id=+46315550199
other_id='+46 8 765 4321'
make_stub logger
PATH=$stubs:$PATH
printf '#!/bin/sh\nsleep 0.1\nexec "%s" "$@"\n' "$program" >"$scratch/slow-tolvarn"
chmod 755 "$scratch/slow-tolvarn"
write_conf "$conf" "TOLVARN_DIR=$dir" "TOLVARN_PROGRAM=$scratch/slow-tolvarn"

# The reference trace: each system call of the hook's own process, as its
# name and how many calls of that name came before it and with it. Of a run
# of calls of one name (the bytes of the settings file, read one by one) the
# first and the last stand for the run.
make_decision_dir "$dir" "$killed_id"
TOLVARN_HOOK_CONF=$conf strace -qq -o "$scratch/trace" "$hook" "$killed_id" </dev/null >/dev/null
points=$(sed -n 's/^\([a-z_0-9]*\)(.*/\1/p' "$scratch/trace" | awk '
    { name[NR] = $1; count[NR] = ++n[$1] }
    END {
        for (i = 1; i <= NR; i++)
            if (name[i] != name[i - 1] || name[i] != name[i + 1]) print name[i] ":" count[i]
    }')
echo "$(printf '%s\n' "$points" | wc -l) kill points"

entries_of() {
    activity_entries "$dir" | grep -c -x -F -- "$1"
}

killed_rounds=0
for point in $points; do
    case_name="kill/$point"
    make_decision_dir "$dir" "$killed_id"
    {
        TOLVARN_HOOK_CONF=$conf strace -qq -o /dev/null -e trace="${point%:*}" \
            -e inject="${point%:*}:signal=KILL:when=${point#*:}" \
            "$hook" "$killed_id" </dev/null >"$scratch/killed.out"
        [ "$?" -eq 137 ] && killed_rounds=$((killed_rounds + 1))
    } 2>/dev/null
    out=$(TOLVARN_HOOK_CONF=$conf "$hook" "$other_id" </dev/null 2>&1)
    # A run whose hook was killed may still hold the lock.
    flock "$dir" true

    [ "$out" = forward ] || fail "the other fax: [$out] $(tr '\0' ' ' <"$(calls_of logger | tail -n 1)")"
    [ "$(entries_of "+4687654321 was forwarded")" -eq 1 ] ||
        fail "the other fax has $(entries_of "+4687654321 was forwarded") entries"
    decided=$(entries_of "$killed_id was not forwarded")
    kept=$(kept_logs_of "$dir" "$killed_id")
    [ $((decided + kept)) -le 1 ] ||
        fail "the killed hook's fax: $decided entries, $kept fax logs kept"
    if [ "$(cat "$scratch/killed.out")" = hold ] && [ "$decided" -ne 1 ]; then
        fail "the killed hook said hold, with $decided entries"
    fi
    forget_calls
done
echo "$killed_rounds hooks killed"
[ "$killed_rounds" -gt 0 ] || fail "no hook was killed"

finish
