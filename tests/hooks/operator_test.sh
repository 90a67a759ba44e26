#!/bin/bash
# shellcheck source-path=SCRIPTDIR
# tolvarn-hook's operator options, started as root against a directory of
# the fax user's: ids normalised as received ones, the program's option run
# there as the fax user, its answer passed on, the changes under the
# directory's lock and in syslog, --edit with the caller's editor.
#
# Arguments: the built tolvarn, the configured hooks folder, the hooks
# source folder.
program=$1
hooks_build=$2
hooks_source=$3
here=$(dirname "$0")
# shellcheck source=lib.sh
. "$here/lib.sh"
skip_unless_root "the hook works as the fax user only when started as root"

dir=$scratch/tolvarn
conf=$scratch/hook.conf
install -m 755 "$hooks_build/tolvarn-hook" "$scratch/bin/tolvarn-hook"
hook=$scratch/bin/tolvarn-hook
make_stub logger
PATH=$stubs:$PATH
unset SUDO_USER

fresh_case() {
    case_name=$1
    shift
    forget_calls
    make_decision_dir "$dir" +46315550199 +46705550123
    write_conf "$conf" "TOLVARN_DIR=$dir" "TOLVARN_PROGRAM=$scratch/bin/tolvarn" "$@"
}

# Runs the hook, standard input from the file op_input names (else none);
# sets out (its standard output, whole), err and code.
run_op() {
    out=$(TOLVARN_HOOK_CONF=$conf "$hook" "$@" <"${op_input:-/dev/null}" 2>"$scratch/err"
        printf '/%s' "$?")
    code=${out##*/}
    out=${out%/*}
    err=$(cat "$scratch/err")
}

# Runs the program itself in the directory as the fax user, as run_op does.
run_direct() {
    out=$(cd "$dir" && TOLVARN_DRIVE_C=$dir setpriv --reuid=uucp --regid=uucp --init-groups -- \
        "$scratch/bin/tolvarn" "$@" <"${op_input:-/dev/null}" 2>"$scratch/err"
        printf '/%s' "$?")
    code=${out##*/}
    out=${out%/*}
    err=$(cat "$scratch/err")
}

# The messages of all logger calls, one a line, sorted.
logged_messages() {
    local record
    for record in $(calls_of logger); do
        tr '\0' '\n' <"$record" | sed -n 6p
    done | sort
}

expect_list() {
    printf '%s\r\n' "$@" EOF | cmp -s - "$dir/NUMBERS.DAT" ||
        fail "the list holds [$(tr '\r\n' '|.' <"$dir/NUMBERS.DAT")], expected [$*]"
    local kept
    kept=$(stat -c %U:%G:%a "$dir/NUMBERS.DAT")
    [ "$kept" = uucp:uucp:660 ] || fail "the list is $kept, expected uucp:uucp:660"
    expect_made_by_fax_user
}

# What the program made in the directory (its change lock, the new list)
# shows who ran it.
expect_made_by_fax_user() {
    local others
    others=$(find "$dir" ! -user uucp -printf '%u %p\n')
    [ -z "$others" ] || fail "not the fax user's: $others"
}

# A change and what follows: the answer, the exit code, the list's ids
# after, and the syslog lines (| between them). The arguments after -- are
# the hook's; op_input, when set, names its standard input.
#
#   change_case NAME CODE ANSWER LIST-AFTER LOGGED -- ARGUMENTS...
change_case() {
    local name=$1 want_code=$2 want_out=$3 want_list=$4 want_logged=$5 list
    shift 6
    fresh_case "change/$name"
    run_op "$@"
    [ "$code" -eq "$want_code" ] || fail "exit code $code, expected $want_code: $err"
    [ "${out}." = "$(printf '%b.' "$want_out")" ] || fail "answered [$out], expected [$want_out]"
    read -r -a list <<<"$want_list"
    expect_list "${list[@]}"
    [ "$(logged_messages | tr '\n' '|')" = "$want_logged" ] ||
        fail "logged [$(logged_messages | tr '\n' '|')], expected [$want_logged]"
    if [ "$want_code" -ne 0 ]; then
        [ -n "$err" ] || fail "no reason on standard error"
    fi
}
before='+46315550199 +46705550123'
said="number list of $dir:"
change_case fax-form 0 '+49301234-5: held\n' "$before +49301234-5" \
    "$said held +49301234-5 (by root)|" -- --hold '+49 30 1234-5'
change_case already-held 0 '+46315550199: already held\n' "$before" '' -- --hold '+46 31 555 01 99'
# An empty word is the empty id, written "" in the list.
change_case empty-given 0 '"": held\n' "$before \"\"" "$said held \"\" (by root)|" -- --hold ''
change_case normalises-to-nothing 3 '' "$before" \
    "$said --hold refused (by root): \"  \" is no sender id once normalised (\"\" holds faxes without one); nothing was changed|" \
    -- --hold 4711 '  '
change_case leading-dash 0 '-5: held\n' "$before -5" "$said held -5 (by root)|" -- --hold -5
change_case after-end-of-options 0 '-6: held\n' "$before -6" "$said held -6 (by root)|" -- --hold -- -6
change_case program-refuses 3 '' "$before" "$said --hold refused (by root), exit code 3: nothing was changed|" \
    -- --hold 4711 EOF
change_case several 0 '4711: held\n+46315550199: already held\n0815: held\n' "$before 4711 0815" \
    "$said held 0815 (by root)|$said held 4711 (by root)|" -- --hold 4711 '+46 31 555 0199' '08 15'
change_case released 0 '+46705550123: released\n' '+46315550199' \
    "$said released +46705550123 (by root)|" -- --release '+46 70 555 0123'
change_case not-held 0 '999: not held\n' "$before" '' -- --release 999
# Blank lines on standard input are passed over: the empty id is only ever
# an empty argument.
printf '+46 8 765 4321\n\n \t\r\n0046 70 555 0999\r\n' >"$scratch/ids"
op_input=$scratch/ids
change_case standard-input 0 '+4687654321: held\n046705550999: held\n"": held\n' \
    "$before +4687654321 046705550999 \"\"" \
    "$said held \"\" (by root)|$said held +4687654321 (by root)|$said held 046705550999 (by root)|" -- --hold - ''
# On standard input two quotes are no empty id.
printf '4711\n""\n' >"$scratch/ids"
change_case standard-input-refused 3 '' "$before" \
    "$said --hold refused (by root): \"\"\"\" is no sender id once normalised (\"\" holds faxes without one); nothing was changed|" \
    -- --hold -
unset op_input

fresh_case change/trim-form SENDER_FORM=trim
run_op --hold '  +46 31 555 0199'
[ "$code:$out" = "0:+46 31 555 0: held$nl" ] || fail "answered $code [$out]"
printf '%s\r\n' +46315550199 +46705550123 '+46 31 555 0' EOF | cmp -s - "$dir/NUMBERS.DAT" ||
    fail "the list is not the trimmed id added"

# The caller named is the one sudo was run by.
fresh_case change/sudo-user
SUDO_USER=alice run_op --hold 4711
[ "$(logged_messages)" = "$said held 4711 (by alice)" ] || fail "logged [$(logged_messages)]"

# A run afterwards decides as the list now says.
fresh_case change/then-a-run
run_op --hold '+49 30 1234-5'
run_op '+49 30 1234-5'
[ "$code:$out" = "2:hold$nl" ] || fail "the run after the change answered $code [$out]"

# Started as the fax user, it works as that user and names it.
fresh_case change/as-the-fax-user
out=$(setpriv --reuid=uucp --regid=uucp --init-groups -- \
    env TOLVARN_HOOK_CONF="$conf" PATH="$PATH" "$hook" --hold 4711 </dev/null 2>&1)
[ "$out" = "4711: held" ] || fail "answered [$out]"
expect_list +46315550199 +46705550123 4711
[ "$(logged_messages)" = "$said held 4711 (by uucp)" ] || fail "logged [$(logged_messages)]"

# The reading options pass on the program's answer, its exit code and its
# standard error as they came.
pass_case() {
    local name=$1 want_out want_code want_err
    shift
    case_name="pass/$name"
    run_direct "$@"
    want_out=$out want_code=$code want_err=$err
    run_op "$@"
    [ "$out" = "$want_out" ] || fail "printed [$out], the program [$want_out]"
    [ "$code" = "$want_code" ] || fail "exit code $code, the program's $want_code"
    [ "$err" = "$want_err" ] || fail "standard error [$err], the program's [$want_err]"
    [ -z "$(logged_messages)" ] || fail "logged [$(logged_messages)]"
}
fresh_case pass/setup
pass_case summary-without-log --summary
run_op '+46 31 555 0199'
run_op '+46 8 765 4321'
run_op '+46 8 765 4321'
forget_calls
printf '+46315550199\r\n+46315550199\r\n1234567890123\r\nEOF\r\n' >"$dir/NUMBERS.DAT"
pass_case list --list
pass_case summary --summary
pass_case summary-csv --summary --csv --since 2000-01-01
pass_case summary-refused --summary --by-year
op_input=$dir/TOLVARN.LOG
pass_case summary-standard-input --summary -
unset op_input
[ "$code" = 0 ] || fail "the summary of standard input: exit code $code"
[ -n "$out" ] || fail "no summary of standard input"

# --summary over the rotated logs as they lie: oldest first, each through
# its decompressor, as one log; the program itself refuses them compressed.
entry() {
    printf 'Fax received at 10:00:00 on %s from %s was forwarded\r\n' "$@"
}
rotated_logs() {
    fresh_case "summary/$1"
    entry 10-01-2026 +4671 | gzip -c >"$dir/TOLVARN.LOG.3.gz"
    entry 11-01-2026 +4672 | xz -c >"$dir/TOLVARN.LOG.2.xz"
    entry 11-15-2026 +4673 | bzip2 -c >"$dir/TOLVARN.LOG.2.bz2"
    entry 12-01-2026 +4674 >"$dir/TOLVARN.LOG.1"
    entry 12-02-2026 +4675 >"$dir/TOLVARN.LOG"
    {
        entry 10-01-2026 +4671
        entry 11-01-2026 +4672
        entry 11-15-2026 +4673
        entry 12-01-2026 +4674
        entry 12-02-2026 +4675
    } >"$scratch/all"
    chown uucp:uucp "$dir"/TOLVARN.LOG* "$scratch/all"
}
# Runs the program on the expected log as standard input, then the hook.
rotated_case() {
    local name=$1 want_out want_code
    shift
    op_input=$scratch/all run_direct --summary "$@" -
    want_out=$out want_code=$code
    run_op --summary "$@"
    [ "$code:$out" = "$want_code:$want_out" ] ||
        fail "$name: exit code $code, printed [$out]; the program $want_code [$want_out]: $err"
    [ -z "$err" ] || fail "$name: standard error [$err]"
}
rotated_logs all
rotated_case rotated-all
rotated_case rotated-csv --csv --since=2026-10-01
# Given as a shell's pattern gives them, in another order.
op_input=$scratch/all run_direct --summary --by-day -
want_out=$out
run_op --summary --by-day -- "$dir"/TOLVARN.LOG*
[ "$code:$out" = "0:$want_out" ] || fail "the rotated logs given: exit code $code, printed [$out]: $err"
case $out in
*"2026-10-01"*"2026-11-01"*"2026-11-15"*"2026-12-01"*"2026-12-02"*) ;;
*) fail "the rotated logs by day: [$out]" ;;
esac
# A damaged log: the lines before the damage count, and the hook names it.
rotated_logs damaged
{ entry 11-02-2026 +4676; head -c 3000 /dev/urandom | base64; } | gzip -c >"$scratch/whole.gz"
head -c 200 "$scratch/whole.gz" >"$dir/TOLVARN.LOG.2.xz"
{ entry 10-01-2026 +4671; gzip -dc "$dir/TOLVARN.LOG.2.xz" 2>/dev/null; } >"$scratch/all"
rm "$dir/TOLVARN.LOG.2.bz2"
op_input=$scratch/all run_direct --summary -
want_out=$out
run_op --summary
[ "$code" = 3 ] || fail "a damaged log: exit code $code"
[ "$out" = "$want_out" ] || fail "a damaged log: printed [$out], expected [$want_out]"
case $err in
*"tolvarn-hook: TOLVARN.LOG.2.xz is damaged or cut short: the summary counts its lines before the damage, and no later log") ;;
*) fail "a damaged log: standard error [$err]" ;;
esac
case $out in
*"+4676"*) ;;
*) fail "a damaged log lost the lines before the damage: [$out]" ;;
esac
# The program alone refuses a compressed log by name.
run_direct --summary TOLVARN.LOG.3.gz
[ "$code:$err" = "3:tolvarn: TOLVARN.LOG.3.gz is compressed (gzip); give it decompressed: zcat TOLVARN.LOG.3.gz | tolvarn --summary -" ] ||
    fail "the program took a compressed log: $code [$err]"
fresh_case pass/setup-again
rm "$dir/NUMBERS.DAT"
pass_case list-missing --list
[ "$code" = 3 ] || fail "a missing list gave exit code $code"

# An account that may not enter the directory is told so in the hook's own
# words, never in the shell's.
for option in --list --summary --edit '--hold 4711'; do
    fresh_case "no-rights/$option"
    # shellcheck disable=SC2086 # the option and its id
    out=$(setpriv --reuid=nobody --regid=nogroup --clear-groups -- env TOLVARN_HOOK_CONF="$conf" \
        "$hook" $option </dev/null 2>&1)
    code=$?
    [ "$code" -eq 3 ] || fail "exit code $code, expected 3"
    [ "$out" = "tolvarn-hook: cannot enter $dir: run this as root or as the account that owns it" ] ||
        fail "said [$out]"
    expect_list +46315550199 +46705550123
done

# The changes wait for the directory's lock, as runs do; the reading options
# do not.
fresh_case lock/held
exec 5<"$dir"
flock 5
# The lock is the open directory's: only this shell may keep it open.
TOLVARN_HOOK_CONF=$conf "$hook" --hold 4711 >"$scratch/waited" 2>&1 </dev/null 5<&- &
waiting=$!
for option in --list --summary; do
    timeout 10 env TOLVARN_HOOK_CONF="$conf" "$hook" "$option" >/dev/null 2>&1 </dev/null 5<&-
    [ "$?" -ne 124 ] || fail "$option waited for the lock"
done
sleep 1
kill -0 "$waiting" 2>/dev/null || fail "--hold did not wait for the lock"
expect_list +46315550199 +46705550123
exec 5<&-
wait "$waiting"
code=$?
[ "$code:$(cat "$scratch/waited")" = "0:4711: held" ] || fail "--hold after the lock: $code $(cat "$scratch/waited")"
expect_list +46315550199 +46705550123 4711

# --edit in a terminal, with an editor that records who ran it and where,
# and adds an id. Started as root, the editor runs as root on a copy outside
# the directory, and the list is changed as the fax user; started as the
# fax user, all of it is the fax user's.
editor=$scratch/editor
# shellcheck disable=SC2016 # expanded by the editor
printf '%s\n' '#!/bin/sh' \
    'printf "%s %s\n" "$(id -u)" "$(cd "$(dirname "$1")" && pwd -P)" >>"$EDIT_RECORD"' \
    '[ ! -s "$1" ] || [ -z "$(tail -c 1 "$1" | tr -d "\n")" ] || echo >>"$1"' \
    'echo +4930999 >>"$1"' >"$editor"
chmod 755 "$editor"
# Runs the words in a terminal of tmux, as the user; waits for them to end.
in_terminal() {
    local user=$1 command
    shift
    command=$(for word in setpriv --reuid="$user" --regid="$user" --init-groups -- \
        env -u SUDO_USER "$@"; do printf '%s ' "$(shell_quoted "$word")"; done)
    rm -f "$calls/done"
    tmux -S "$scratch/tmux" new-session -d -x 100 -y 30 \
        "$command >$calls/out 2>&1; echo \$? >$calls/done"
    for _ in $(seq 600); do
        [ -s "$calls/done" ] && return 0
        sleep 0.1
    done
    fail "the terminal's command did not end: $(tmux -S "$scratch/tmux" capture-pane -p)"
    tmux -S "$scratch/tmux" kill-server
}
if "$scratch/bin/tolvarn" --help | grep -q -e '--edit'; then
    for user in root uucp; do
        fresh_case "edit/as-$user"
        in_terminal "$user" TOLVARN_HOOK_CONF="$conf" PATH="$PATH" EDITOR="$editor" \
            EDIT_RECORD="$calls/editor" "$hook" --edit
        [ "$(cat "$calls/done")" = 0 ] ||
            fail "--edit exit code $(cat "$calls/done"): $(cat "$calls/out")"
        editor_uid='' editor_dir=''
        [ -e "$calls/editor" ] && read -r editor_uid editor_dir <"$calls/editor"
        [ "$editor_uid" = "$(id -u "$user")" ] || fail "the editor ran as $editor_uid"
        case $editor_dir/ in
        "$dir"/*) fail "the editor's copy was in the directory: $editor_dir" ;;
        esac
        grep -q -x -F -e "+4930999$cr" "$dir/NUMBERS.DAT" || fail "the edit did not land"
        [ "$(stat -c %U:%G:%a "$dir/NUMBERS.DAT")" = uucp:uucp:660 ] ||
            fail "the list is $(stat -c %U:%G:%a "$dir/NUMBERS.DAT")"
        expect_made_by_fax_user
        # Through the relay, the program's answer is the hook's to log.
        case $user in
        root) logged="$said held +4930999 (by root)" ;;
        *) logged="$said edited with --edit (by $user)" ;;
        esac
        [ "$(logged_messages)" = "$logged" ] ||
            fail "logged [$(logged_messages)]"
    done
    # Problems in the copy (two entries on a line, which the hook leaves for
    # the program to tell of): the program asks, the caller's editor runs again
    # on the copy as it was left, and the second round lands.
    fresh_case edit/again
    rounds=$scratch/rounds
    # shellcheck disable=SC2016 # expanded by the editor
    printf '%s\n' '#!/bin/sh' \
        'if [ -e "$ROUNDS" ]; then sed -i "/^X,Y\$/d" "$1"; echo 4711 >>"$1"' \
        'else : >"$ROUNDS"; echo X,Y >>"$1"; fi' >"$rounds.sh"
    chmod 755 "$rounds.sh"
    in_terminal root TOLVARN_HOOK_CONF="$conf" PATH="$PATH" EDITOR="$rounds.sh" \
        ROUNDS="$rounds" "$hook" --edit &
    asking=$!
    for _ in $(seq 300); do
        tmux -S "$scratch/tmux" capture-pane -p 2>/dev/null | grep -q 'What now?' && break
        sleep 0.1
    done
    tmux -S "$scratch/tmux" send-keys e Enter
    wait "$asking"
    [ "$(cat "$calls/done")" = 0 ] || fail "--edit exit code $(cat "$calls/done"): $(cat "$calls/out")"
    expect_list +46315550199 +46705550123 4711
    grep -q -F -e '4711: held' "$calls/out" || fail "the answer was not passed on: $(cat "$calls/out")"

    # An editor that fails changes nothing.
    fresh_case edit/editor-fails
    cp "$dir/NUMBERS.DAT" "$scratch/before"
    in_terminal root TOLVARN_HOOK_CONF="$conf" PATH="$PATH" EDITOR=false "$hook" --edit
    [ "$(cat "$calls/done")" != 0 ] || fail "--edit with a failing editor exit code 0"
    cmp -s "$scratch/before" "$dir/NUMBERS.DAT" || fail "the list changed"

    # The lines added are normalised as --hold normalises an id, so that the
    # fax that shows the number is held; the lines the copy was given stay.
    # shellcheck disable=SC2016 # expanded by the editor
    printf '%s\n' '#!/bin/sh' \
        'printf "%s\n" "+46 8 12 34" "\"+46 70 1\"" >>"$1"' >"$editor"
    for user in root uucp; do
        fresh_case "edit/normalised-as-$user"
        in_terminal "$user" TOLVARN_HOOK_CONF="$conf" PATH="$PATH" EDITOR="$editor" "$hook" --edit
        [ "$(cat "$calls/done")" = 0 ] ||
            fail "--edit exit code $(cat "$calls/done"): $(cat "$calls/out")"
        expect_list +46315550199 +46705550123 +4681234 +46701
        run_op '+46 8 12 34'
        [ "$code:$out" = "2:hold$nl" ] || fail "the fax after the edit: $code [$out]"
    done
else
    echo "SKIP edit: the built tolvarn has no --edit yet"
fi

finish
