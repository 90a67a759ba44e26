#!/bin/bash
# shellcheck source-path=SCRIPTDIR
# The directories above the decision directory, as root judges them after
# entering it: a table of ancestors that another account than root and the
# run's own could write (refused, naming the directory) or could not (the
# fax decided); the directory swapped while the hook is held between its
# entry and its judgement; and uucp racing root's faxes by exchanging a
# directory of root's with its own.
#
# Arguments: the built tolvarn, the configured hooks folder, the hooks
# source folder, the rename_exchange driver.
# The rows' shapes expand in the row's own shell.
# shellcheck disable=SC2016
program=$1
hooks_build=$2
hooks_source=$3
rename_exchange=$4
here=$(dirname "$0")
# shellcheck source=lib.sh
. "$here/lib.sh"
skip_unless_root "the hook judges the directory as root, against other accounts"

hook=$hooks_build/tolvarn-hook
conf=$scratch/hook.conf
make_stub logger
PATH=$stubs:$PATH

run_hook() {
    out=$(TOLVARN_HOOK_CONF=$conf "$hook" "$@" </dev/null 2>"$scratch/err")
    code=$?
}

# One row: the parent of the decision directory made as the words say, then
# a fax from a listed sender. Arguments: the row's name, the verdict (hold,
# or the directory the refusal must name, "parent"), the commands that shape
# the parent (run with the parent's path as $1).
ancestor_case() {
    local name=$1 verdict=$2 shape=$3 parent=$scratch/rows/$1
    case_name="ancestor/$name"
    forget_calls
    rm -rf "$scratch/rows"
    mkdir -p "$parent" && chmod 755 "$parent"
    make_decision_dir "$parent/tolvarn" +46315550199
    write_conf "$conf" "TOLVARN_DIR=$parent/tolvarn" "TOLVARN_PROGRAM=$program" "${@:4}"
    sh -c "$shape" sh "$parent" || fail "cannot shape the parent"
    run_hook '+46315550199'
    case $verdict in
    hold)
        [ "$out:$code" = hold:2 ] || fail "printed [$out], exit code $code: $(logged_message err)"
        expect_entry "$parent/tolvarn" +46315550199 hold
        ;;
    *)
        [ "$out:$code" = error:3 ] || fail "printed [$out], exit code $code, expected a refusal"
        case $(logged_message err) in
        *"error (${named:-$parent}, above $parent/tolvarn, $verdict"*) ;;
        *) fail "the syslog line does not name the parent: $(logged_message err)" ;;
        esac
        [ ! -e "$parent/tolvarn/TOLVARN.LOG" ] || fail "the program ran"
        [ ! -e "$parent/tolvarn/FAXIN.LOG" ] || fail "a fax log was written"
        ;;
    esac
}
ancestor_case root-only hold ':'
ancestor_case owned-by-nobody 'belongs to account' 'chown nobody "$1"'
ancestor_case owned-by-the-run-account hold 'chown uucp "$1"'
ancestor_case writable-by-all 'is writable by every account' 'chmod 777 "$1"'
ancestor_case sticky-writable-by-all hold 'chmod 1777 "$1"'
ancestor_case group-of-the-run-account-alone hold 'chgrp uucp "$1"; chmod 775 "$1"'
ancestor_case group-with-other-members 'is writable by group' 'chgrp nogroup "$1"; chmod 775 "$1"'
ancestor_case acl-for-another-account 'has an access list' 'setfacl -m u:nobody:rwx "$1"'
ancestor_case acl-for-the-run-account hold 'setfacl -m u:uucp:rwx "$1"'
ancestor_case acl-read-only-for-another hold 'setfacl -m u:nobody:rx "$1"'
# A grandparent is judged as a parent is.
named=$scratch/rows
ancestor_case grandparent-writable-by-all 'is writable by every account' 'chmod 777 "${1%/*}"'
named=

# --check names a site the rule refuses, with exit 3.
case_name=check/refused-site
forget_calls
rm -rf "$scratch/rows"
mkdir -p "$scratch/rows/open"
make_decision_dir "$scratch/rows/open/tolvarn" +46315550199
chmod 777 "$scratch/rows/open"
write_conf "$conf" "TOLVARN_DIR=$scratch/rows/open/tolvarn" "TOLVARN_PROGRAM=$program"
run_hook --check
[ "$code" -eq 3 ] || fail "--check exited $code on a refused site"
# (after a warning about mgetty's wiring, where mgetty-fax is installed)
[ "$(tail -n 2 <<<"$out")" = "error: $scratch/rows/open, above $scratch/rows/open/tolvarn, is writable by every account: another account could move $scratch/rows/open/tolvarn; make $scratch/rows/open writable by root alone (or set RUN_AS to its owner)
result: a run would fail" ] || fail "--check printed [$out]"
case $(logged_message err) in
*"$scratch/rows/open, above $scratch/rows/open/tolvarn, is writable by every account"*) ;;
*) fail "--check did not name the directory: $(logged_message err)" ;;
esac

# Held between entering the directory and judging it (the ls that lists it
# after the hook's cd), the directory's name is given to another one: the
# hook decides in the one it entered, and the other is left as it was.
case_name=swap/held-between-entry-and-judgement
forget_calls
rm -rf "$scratch/rows"
mkdir -p "$scratch/rows" && chmod 755 "$scratch/rows"
make_decision_dir "$scratch/rows/tolvarn" +46705550123
make_decision_dir "$scratch/rows/other" +46315550199
other_before=$(cd "$scratch/rows/other" && find . -printf '%p %m %u %s\n' | sort)
write_conf "$conf" "TOLVARN_DIR=$scratch/rows/tolvarn" "TOLVARN_PROGRAM=$program"
real_ls=$(command -v ls)
cat >"$stubs/ls" <<STUB
#!/bin/sh
if mkdir "$scratch/held" 2>/dev/null; then
    echo \$\$ >"$scratch/held/pid"
    kill -STOP \$\$
fi
exec $real_ls "\$@"
STUB
chmod 755 "$stubs/ls"
TOLVARN_HOOK_CONF=$conf "$hook" '+46315550199' >"$scratch/swap.out" 2>&1 </dev/null &
hook_pid=$!
# Waits for the stub to have stopped itself.
stopped=
for _ in $(seq 3000); do
    if [ -s "$scratch/held/pid" ]; then
        stopped=$(cat "$scratch/held/pid")
        [ "$(ps -o stat= -p "$stopped" 2>/dev/null | cut -c 1)" = T ] && break
    fi
    sleep 0.01
done
[ -n "$stopped" ] || fail "the hook never reached its judgement"
mv "$scratch/rows/tolvarn" "$scratch/rows/entered"
mv "$scratch/rows/other" "$scratch/rows/tolvarn"
kill -CONT "$stopped"
wait "$hook_pid"
code=$?
rm -f "$stubs/ls"
rm -rf "$scratch/held"
# The entered directory's list does not hold the sender: forwarded there.
[ "$code:$(cat "$scratch/swap.out")" = "1:forward" ] || fail "exit code $code: $(cat "$scratch/swap.out")"
expect_entry "$scratch/rows/entered" +46315550199 forward
[ "$(cd "$scratch/rows/tolvarn" && find . -printf '%p %m %u %s\n' | sort)" = "$other_before" ] ||
    fail "the directory swapped in was touched"

# uucp exchanges a directory of root's, under a parent of uucp's, with its
# own open one while root decides faxes there: every fax is refused, and
# nothing of root's appears where uucp writes.
case_name=race/exchanged-directory
forget_calls
rm -rf "$scratch/rows"
mkdir -p "$scratch/rows" && chmod 755 "$scratch/rows"
chown uucp:uucp "$scratch/rows"
make_decision_dir "$scratch/rows/tolvarn" +46315550199
chown -R root:root "$scratch/rows/tolvarn"
chmod 755 "$scratch/rows/tolvarn"
setpriv --reuid=uucp --regid=uucp --clear-groups mkdir -m 777 "$scratch/rows/uucps"
cp "$scratch/rows/tolvarn/TOLVARN.CFG" "$scratch/rows/tolvarn/NUMBERS.DAT" "$scratch/rows/uucps/"
chown uucp:uucp "$scratch/rows/uucps"/*
write_conf "$conf" "TOLVARN_DIR=$scratch/rows/tolvarn" "TOLVARN_PROGRAM=$program"
touch "$scratch/race.start"
setpriv --reuid=uucp --regid=uucp --clear-groups "$rename_exchange" "$scratch/rows/tolvarn" "$scratch/rows/uucps" &
racer=$!
refused=0
for _ in $(seq 150); do
    run_hook '+46315550199'
    [ "$out:$code" = error:3 ] && refused=$((refused + 1))
done
kill "$racer"
wait "$racer" 2>/dev/null
[ "$refused" -eq 150 ] || fail "$refused of 150 faxes refused"
# Whichever name each directory now has, uucp's holds nothing of root's.
for side in tolvarn uucps; do
    [ "$(stat -c %U "$scratch/rows/$side")" = uucp ] || continue
    rootish=$(find "$scratch/rows/$side" -mindepth 1 -user root -printf '%P\n')
    [ -z "$rootish" ] || fail "root made in uucp's directory: $rootish"
done

finish
