#!/bin/bash
# shellcheck source-path=SCRIPTDIR
# tolvarn-hook on its own: the normalised forms, the options, the exit codes
# and words, the syslog lines, the settings file, and what it refuses or
# keeps in the decision directory.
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

hook=$hooks_build/tolvarn-hook
dir=$scratch/tolvarn
conf=$scratch/hook.conf
outside=$scratch/outside
make_stub logger
PATH=$stubs:$PATH

# Runs the hook; sets out (its standard output), err and code.
run_hook() {
    out=$(TOLVARN_HOOK_CONF=$conf "$hook" "$@" </dev/null 2>"$scratch/err")
    code=$?
    err=$(cat "$scratch/err")
}

expect_result() {
    [ "$out" = "$1" ] || fail "printed [$out], expected [$1]"
    [ "$code" -eq "$2" ] || fail "exit code $code, expected $2"
}

fresh_case() {
    case_name=$1
    shift
    forget_calls
    make_decision_dir "$dir" +46315550199 +46705550123
    write_conf "$conf" "TOLVARN_DIR=$dir" "TOLVARN_PROGRAM=$program" "$@"
}

# --normalise: what the list must hold for an id, in both forms.
normalise_case() {
    local form=$1 id=$2 want=$3
    case_name="normalise/$form/$(printf '%s' "$id" | tr -c '[:alnum:]+ ' . | cut -c 1-30)"
    write_conf "$conf" "SENDER_FORM=$form"
    run_hook --normalise "$id"
    expect_result "$want" 0
}
normalise_case compact '+46 31 555 0199' '+46315550199'
normalise_case compact '  "+46,31,555,0199"  ' '+46315550199'
normalise_case compact "it's 5550199" 'its5550199'
normalise_case compact "$(printf '+46\t31\r555\n0199\033\032\177')" '+46315550199'
normalise_case compact '+46 70 555 0123' '+46705550123'
normalise_case compact '0046 70 555 0123' '046705550123'
normalise_case compact "$(printf 'A%.0s' {1..5000})XYZ" 'AAAAAAAAAXYZ'
normalise_case compact "$(printf '\377\376\375')" "$(printf '\377\376\375')"
normalise_case compact '' ''
normalise_case trim '   +46 31 555 0199  ' '+46 31 555 0'
normalise_case trim ' "FAX, 1" ' 'FAX 1'
normalise_case trim '  ABCDEFGHIJK LMN' 'ABCDEFGHIJK'
normalise_case trim "$(printf '\t 5550199 \r')" '5550199'

case_name=normalise/unknown-form
write_conf "$conf" "SENDER_FORM=spaced"
run_hook --normalise '+46 31'
expect_result '' 3
[ -n "$err" ] || fail "no message on standard error"

# Usage: an id that looks like an option is decided only after --. What was
# wrong comes first, then the usage.
usage_case() {
    local args=$1 reason=$2
    case_name="usage/[$args]"
    # shellcheck disable=SC2086 # the words are the arguments
    run_hook $args
    expect_result '' 3
    [ "${err%%"$nl"*}" = "tolvarn-hook: $reason" ] || fail "does not say what was wrong first: [$err]"
    case ${err#*"$nl"} in
    usage:*) ;;
    *) fail "no usage on standard error after the reason: [$err]" ;;
    esac
}
nl='
'
usage_case '' 'no sender id given'
usage_case '-x' 'unknown option -x'
usage_case '--frob' 'unknown option --frob'
usage_case '--frob x' 'unknown option --frob'
usage_case '--normalise' '--normalise needs an ID'
usage_case '--normalise a b' '--normalise takes one ID'
usage_case '--hold' '--hold needs at least one ID (- reads them from standard input)'
usage_case '--release' '--release needs at least one ID (- reads them from standard input)'
usage_case '--help x' '--help takes no further arguments'
usage_case '--list x' '--list takes no further arguments'
usage_case 'a b c' 'one sender id only: quote an id that holds blanks'
usage_case '-- a b' 'one sender id only: quote an id that holds blanks'

# --help and --version answer on standard output, and fail when that cannot
# be written.
for option in --help --version; do
    case_name="answer/$option"
    run_hook "$option"
    [ "$code" -eq 0 ] || fail "exit code $code, expected 0"
    [ -z "$err" ] || fail "wrote to standard error: [$err]"
    case $option:$out in
    --help:usage:*) ;;
    "--version:tolvarn-hook $("$program" --version | head -n 1 | cut -d ' ' -f 2)"*) ;;
    *) fail "printed [$out]" ;;
    esac
    case_name="answer/$option/full"
    TOLVARN_HOOK_CONF=$conf "$hook" "$option" >/dev/full 2>/dev/null
    code=$?
    [ "$code" -eq 3 ] || fail "exit code $code on a full device, expected 3"
done

fresh_case decide/option-like-id-after-dashes
run_hook -- --normalise
expect_result forward 1
expect_entry "$dir" --normalise forward

# Words, exit codes and syslog lines of decided runs.
fresh_case decide/hold
run_hook '+46 31 555 0199'
expect_result hold 2
expect_entry "$dir" +46315550199 hold
expect_logger_call notice 'fax from "+46 31 555 0199" as "+46315550199": hold'
expect_names "$dir" LASTRUN.TXT NUMBERS.DAT TOLVARN.CFG TOLVARN.LOG
grep -q 'EXITING WITH ERRORLEVEL 2' "$dir/LASTRUN.TXT" ||
    fail "LASTRUN.TXT does not hold the program's report"

fresh_case decide/forward
run_hook '+46 8 765 4321'
expect_result forward 1
expect_logger_call notice 'fax from "+46 8 765 4321" as "+4687654321": forward'

# The received id is logged with its control bytes shown as ?, and cut.
fresh_case decide/logged-received-id
run_hook "$(printf '+46\n31\r555 %s' "$(printf 'x%.0s' {1..200})")"
expect_result forward 1
expect_logger_call notice "fax from \"+46?31?555 $(printf 'x%.0s' {1..89})\" as \"xxxxxxxxxxxx\": forward"

# Every exit code but 1 and 2 is an error, logged with the code.
fresh_case decide/program-fails
printf '+46315550199\nEOF\n' >"$dir/NUMBERS.DAT"
run_hook '+46315550199'
expect_result error 3
expect_logger_call err "fax from \"+46315550199\" as \"+46315550199\": error (tolvarn exit code 3, see $dir/LASTRUN.TXT)"
expect_names "$dir" FAXIN.LOG LASTRUN.TXT NUMBERS.DAT TOLVARN.CFG TOLVARN.LOG

fresh_case decide/fatal-stop
printf 'C:\\ X\\FAXIN.LOG\r\nNUMBERS.DAT\r\nTOLVARN.LOG\r\n' >"$dir/TOLVARN.CFG"
run_hook '+46315550199'
expect_result error 3
case $(logged_message err) in
*"error (tolvarn exit code 255,"*) ;;
*) fail "the syslog line does not hold the exit code: $(logged_message err)" ;;
esac

fresh_case decide/program-missing "TOLVARN_PROGRAM=$scratch/no-such-dir/tolvarn"
run_hook '+46315550199'
expect_result error 3

# Logging that fails does not touch the decision.
fresh_case decide/logger-fails
make_stub logger 1
printf '#!/bin/sh\necho "logger: socket /dev/log: No such file or directory" >&2\nexit 1\n' >"$stubs/logger"
run_hook '+46315550199'
expect_result hold 2
[ -z "$err" ] || fail "printed on standard error: $err"
make_stub logger

# The next fax's log, there the moment this run lets the lock go, is not
# taken for what this run left undecided. A program that decides starts the
# next fax's writer, which waits for the lock; strace keeps the hook a second
# in its close of the directory, the lock already gone, so that the writer
# is there before the hook could look after the lock.
if command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null; then
    fresh_case decide/next-fax-once-the-lock-goes
    cat >"$scratch/bin/next-fax" <<'EOF'
#!/bin/sh
rm -f FAXIN.LOG
(
    exec 9<&- 8<.
    flock -w 60 8 && printf 'next\r\n' >FAXIN.LOG.new && mv FAXIN.LOG.new FAXIN.LOG
) </dev/null >/dev/null 2>&1 &
printf 'EXITING WITH ERRORLEVEL 2\r\n'
exit 2
EOF
    chmod 755 "$scratch/bin/next-fax"
    sed -i "s|^TOLVARN_PROGRAM=.*|TOLVARN_PROGRAM=$scratch/bin/next-fax|" "$conf"
    out=$(TOLVARN_HOOK_CONF=$conf strace -o /dev/null -qq -P "$dir" -e trace=close \
        -e inject=close:delay_exit=1000000 "$hook" '+46315550199' </dev/null 2>"$scratch/err")
    code=$?
    expect_result hold 2
    [ -z "$(logged_message err)" ] || fail "logged: $(logged_message err)"
    # The writer ends before the next case takes the directory away.
    tries=0
    while [ ! -e "$dir/FAXIN.LOG" ] && [ "$tries" -lt 600 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    [ -e "$dir/FAXIN.LOG" ] || fail "the next fax's writer never got the lock"
fi

# The settings file.
fresh_case settings/named-file-missing
rm "$conf"
run_hook '+46315550199'
expect_result error 3
[ ! -e "$dir/TOLVARN.LOG" ] || fail "the program ran"

fresh_case settings/name-without-directory
out=$(cd "$scratch" && TOLVARN_HOOK_CONF=hook.conf "$hook" '+46315550199' </dev/null 2>&1)
[ "$out" = hold ] || fail "printed [$out], expected [hold]"

fresh_case settings/not-shell "TOLVARN_DIR=\"$dir"
run_hook '+46315550199'
expect_result error 3

# The settings file is data: each line is a setting, a comment or blank, and
# anything else fails the run, naming the file and the line.
settings_case() {
    local name=$1 line=$2 want=$3
    fresh_case "settings/data/$name"
    printf '# settings\n\n   \n%s\n' "$line" >>"$conf"
    run_hook '+46315550199'
    case $want in
    hold) expect_result hold 2 ;;
    *)
        expect_result error 3
        case $(logged_message err) in
        *"($conf, line 6: $want"*) ;;
        *) fail "the error does not name the line: $(logged_message err)" ;;
        esac
        [ ! -e "$dir/TOLVARN.LOG" ] || fail "the program ran"
        ;;
    esac
    expect_no_canary
}
settings_case double-quoted "SENDER_FORM=\"compact\"" hold
settings_case single-quoted "ALERT_COMMAND='logger -t tolvarn -p user.err --'" hold
settings_case empty-value "RUN_AS=" hold
settings_case indented-comment "    # RUN_TIMEOUT=5" hold
settings_case command 'touch '"$canary" 'not a setting'
settings_case command-substitution "SENDER_FORM=\$(touch $canary)" 'not a setting'
settings_case backquotes "SENDER_FORM=\"\`touch $canary\`\"" 'not a setting'
settings_case two-commands "SENDER_FORM=compact; touch $canary" 'not a setting'
settings_case unquoted-blank "ALERT_COMMAND=logger -t x" 'not a setting'
settings_case open-quote "SENDER_FORM=\"compact" 'not a setting'
settings_case escape "ALERT_COMMAND=\"logger \\\" x\"" 'not a setting'
settings_case spaced-equals "SENDER_FORM = compact" 'not a setting'
settings_case export "export SENDER_FORM=compact" 'not a setting'
settings_case unknown-name "PATH=/tmp" 'unknown setting PATH'
settings_case lower-case-name "sender_form=compact" 'unknown setting sender_form'

fresh_case settings/unknown-form SENDER_FORM=spaced
run_hook '+46315550199'
expect_result error 3
[ ! -e "$dir/TOLVARN.LOG" ] || fail "the program ran"

fresh_case settings/trim-form SENDER_FORM=trim
write_list "$dir" '+46 31 555 0'
run_hook '  +46 31 555 0199'
expect_result hold 2
expect_entry "$dir" '+46 31 555 0' hold

# The directory: others may not write to it, and links in it lead nowhere.
fresh_case directory/writable-by-others
chmod o+w "$dir"
run_hook '+46315550199'
expect_result error 3
expect_names "$dir" NUMBERS.DAT TOLVARN.CFG
expect_logger_call err "fax from \"+46315550199\" as \"+46315550199\": error ($dir is writable by others)"

fresh_case directory/missing "TOLVARN_DIR=$scratch/no-such-dir"
run_hook '+46315550199'
expect_result error 3

# A planted fax log that is a link is kept aside as the link, its target
# untouched; a planted report link is replaced.
fresh_case directory/planted-links
printf 'precious\n' >"$outside"
ln -s "$outside" "$dir/FAXIN.LOG"
ln -s "$outside" "$dir/LASTRUN.TXT"
run_hook '+46315550199'
expect_result hold 2
[ "$(cat "$outside")" = precious ] || fail "the link's target was written"
[ -L "$dir/FAXIN.001" ] || fail "the planted fax log was not kept aside as it was"
if [ -L "$dir/LASTRUN.TXT" ] || ! grep -q ERRORLEVEL "$dir/LASTRUN.TXT"; then
    fail "LASTRUN.TXT is not the report"
fi

# The program itself follows no link out of the directory.
fresh_case directory/activity-log-link-out
printf 'precious\n' >"$outside"
ln -s "$outside" "$dir/TOLVARN.LOG"
run_hook '+46315550199'
expect_result error 3
[ "$(cat "$outside")" = precious ] || fail "the link's target was written"

fresh_case directory/leftovers-numbered
leftover=$(printf '12-22-2025,23:59:01,"RECEIVED FAX FROM                            +46111111111"\r\n')
printf '%s\n' earlier >"$dir/FAXIN.001"
printf '%s' "$leftover" >"$dir/FAXIN.LOG"
run_hook '+46315550199'
expect_result hold 2
[ "$(cat "$dir/FAXIN.002")" = "$leftover" ] || fail "the leftover is not FAXIN.002"
[ "$(cat "$dir/FAXIN.001")" = earlier ] || fail "FAXIN.001 changed"
expect_logger_call warning "an earlier fax log that was not decided is kept as $dir/FAXIN.002"

# Set-aside fax logs: the newest SET_ASIDE_KEEP stay, numbered on after the
# newest, wrapping after 999. Arguments: the numbers there before, the
# setting, the numbers there after; the new one holds the leftover.
set_aside_case() {
    local name=$1 before=$2 keep=$3 after=$4 want=$5 n
    fresh_case "set-aside/$name" "SET_ASIDE_KEEP=$keep"
    for n in $before; do
        case $n in
        *d) mkdir "$dir/FAXIN.${n%d}" && : >"$dir/FAXIN.${n%d}/inside" ;;
        *) printf 'earlier %s\n' "$n" >"$dir/FAXIN.$n" ;;
        esac
    done
    leftover_record >"$dir/FAXIN.LOG"
    # What the fax user plants is the fax user's.
    [ "$(id -u)" -ne 0 ] || chown -R uucp:uucp "$dir"
    run_hook '+46315550199'
    expect_result hold 2
    got=$(cd "$dir" && for f in FAXIN.[0-9]*; do [ -e "$f" ] && echo "${f#FAXIN.}"; done | tr '\n' ' ')
    [ "$got" = "$after" ] || fail "set aside: [$got], expected [$after]"
    leftover_record | cmp -s - "$dir/FAXIN.$want" || fail "the leftover is not FAXIN.$want"
}
set_aside_case first '' 50 '001 ' 001
set_aside_case next '001 002' 50 '001 002 003 ' 003
set_aside_case wraps '998 999' 50 '001 998 999 ' 001
set_aside_case oldest-go '998 999 001' 2 '001 002 ' 002
set_aside_case planted-directories '004d 005d 006d' 1 '007 ' 007
set_aside_case all-999-planted "$(seq -f '%03g' 1 999 | tr '\n' ' ')" 3 '001 998 999 ' 001
set_aside_case keep-one '010' 1 '011 ' 011
for keep in 0 999 -1 x 1000; do
    fresh_case "set-aside/setting-$keep" "SET_ASIDE_KEEP=$keep"
    run_hook '+46315550199'
    expect_result error 3
done

# The hook believes what the program shows: exit code 1 or 2, the report's
# closing line for that code, and the fax log gone. Each program here is a
# script standing in for tolvarn.
fake_program_case() {
    local name=$1 body=$2 want=$3 code=$4
    fresh_case "believes/$name" "TOLVARN_PROGRAM=$scratch/fake"
    printf '#!/bin/sh\n%s\n' "$body" >"$scratch/fake"
    chmod 755 "$scratch/fake"
    run_hook '+46315550199'
    expect_result "$want" "$code"
}
fake_program_case false 'exit 1' error 3
fake_program_case no-closing-line 'rm FAXIN.LOG; exit 1' error 3
fake_program_case other-closing-line 'rm FAXIN.LOG; printf "EXITING WITH ERRORLEVEL 2\r\n"; exit 1' error 3
fake_program_case fax-log-left 'printf "EXITING WITH ERRORLEVEL 1\r\n"; exit 1' error 3
fake_program_case closing-line-not-last 'rm FAXIN.LOG; printf "EXITING WITH ERRORLEVEL 1\r\nmore\r\n"; exit 1' error 3
fake_program_case decided 'rm FAXIN.LOG; printf "NO MATCH\r\nEXITING WITH ERRORLEVEL 1\r\n"; exit 1' forward 1
fake_program_case decided-hold 'rm FAXIN.LOG; printf "EXITING WITH ERRORLEVEL 2\r\n"; exit 2' hold 2

# A run that takes longer than RUN_TIMEOUT is ended by the program's time
# limit; the fax is not decided, its fax log is kept for the next fax, and
# the lock is free again. Here the run waits for the number list's change
# lock, which the test holds, as a change of the list that never ends would.
fresh_case timeout/killed RUN_TIMEOUT=1 "TOLVARN_PROGRAM=$scratch/fake"
printf '#!/bin/sh\nexec "%s" "$@" --hold +46000000099\n' "$program" >"$scratch/fake"
chmod 755 "$scratch/fake"
touch "$dir/.NUMBERS.DAT.tolvarn-lock"
[ "$(id -u)" -ne 0 ] || chown uucp:uucp "$dir/.NUMBERS.DAT.tolvarn-lock"
flock -o "$dir/.NUMBERS.DAT.tolvarn-lock" sleep 100 &
holder=$!
until [ "$(flock -n -o "$dir/.NUMBERS.DAT.tolvarn-lock" echo free)" != free ]; do :; done
run_hook '+46315550199'
expect_result error 3
case $(logged_message err) in
*"ran past RUN_TIMEOUT (1 s) and was killed; $dir/TOLVARN.LOG may hold its decision"*) ;;
*) fail "the syslog line does not say the run was killed: $(logged_message err)" ;;
esac
# Ended, it may wait as a zombie for its new parent.
for run in $(pgrep -f -- "--hold +46000000099"); do
    case $(ps -o stat= -p "$run") in
    '' | Z*) ;;
    *) fail "a process of the run is still there" ;;
    esac
done
kill "$holder"
wait "$holder" 2>/dev/null
rm "$dir/.NUMBERS.DAT.tolvarn-lock"
[ -f "$dir/FAXIN.LOG" ] || fail "the fax log was not kept"
write_conf "$conf" "TOLVARN_DIR=$dir" "TOLVARN_PROGRAM=$program"
run_hook '+46315550199'
expect_result hold 2
[ -f "$dir/FAXIN.001" ] || fail "the kept fax log was not set aside"

fresh_case timeout/setting RUN_TIMEOUT=0
run_hook '+46315550199'
expect_result error 3

# More than the program's time limit takes.
fresh_case timeout/setting-past-the-programs RUN_TIMEOUT=1000000000
run_hook '+46315550199'
expect_result error 3
expect_logger_call err 'fax from "+46315550199" as "": error (RUN_TIMEOUT 1000000000 is not a number of seconds from 1 to 999999999)'
[ ! -e "$dir/FAXIN.LOG" ] || fail "a fax log was written for a run that could not start"

# The fax log's date and time are of one reading of the clock: at midnight
# two readings give the old day with the new day's time. The clock here is
# at the last second of a year when first read, past it after; the program's
# wrapper keeps the fax log it was given.
fresh_case decide/one-reading-of-the-clock "TOLVARN_PROGRAM=$scratch/keeping-tolvarn"
real_date=$(command -v date)
cat >"$stubs/date" <<STUB
#!/bin/sh
if mkdir "$calls/clock-read" 2>/dev/null; then
    now='2026-12-31 23:59:59'
else
    now='2027-01-01 00:00:00'
fi
exec $real_date -d "\$now" "\$@"
STUB
chmod 755 "$stubs/date"
printf '#!/bin/sh\ncp FAXIN.LOG "%s"\nexec "%s" "$@"\n' "$calls/received" "$program" \
    >"$scratch/keeping-tolvarn"
chmod 755 "$scratch/keeping-tolvarn"
run_hook '+46315550199'
rm -f "$stubs/date"
expect_result hold 2
[ "$(head -c 19 "$calls/received")" = "12-31-2026,23:59:59" ] ||
    fail "the fax log began [$(head -c 19 "$calls/received")]"

# Started as root, the hook reads the settings file once: the account of
# the runs is handed what root read.
if [ "$(id -u)" -eq 0 ] && command -v strace >/dev/null; then
    fresh_case settings/read-once-as-root
    # (A sanitizer build's leak check cannot work under a tracer.)
    ASAN_OPTIONS=detect_leaks=0 TOLVARN_HOOK_CONF=$conf \
        strace -f -qq -e trace=open,openat -o "$scratch/opens" \
        "$hook" '+46315550199' </dev/null >"$scratch/out" 2>/dev/null
    [ "$(cat "$scratch/out")" = hold ] || fail "printed [$(cat "$scratch/out")]"
    opened=$(grep -c -F "\"$conf\"" "$scratch/opens")
    [ "$opened" -eq 1 ] || fail "the settings file was opened $opened times"
fi

# The program runs in a session of its own: a hang-up sent to the hook's
# process group, as a terminal or a server sends it, does not break its run.
# The number list is a FIFO whose writer (this shell, holding it both ways)
# writes nothing yet, so that the run waits for it.
fresh_case session/hang-up
rm "$dir/NUMBERS.DAT"
mkfifo "$dir/NUMBERS.DAT"
exec 3<>"$dir/NUMBERS.DAT"
# shellcheck disable=SC2016 # expanded by the inner shell
setsid sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$scratch/pgid" \
    env TOLVARN_HOOK_CONF="$conf" "$hook" '+46315550199' </dev/null >"$scratch/out" 2>&1 3>&- &
hook_job=$!
while [ ! -s "$scratch/pgid" ]; do sleep 0.05; done
# The hook is past its lock once the program holds the activity log.
while ! [ -e "$dir/TOLVARN.LOG" ]; do sleep 0.05; done
kill -HUP -- "-$(cat "$scratch/pgid")"
{ wait "$hook_job"; } 2>/dev/null
# A program that had stopped would never read the list and write its entry.
printf '+46315550199\r\nEOF\r\n' >&3
exec 3>&-
for _ in $(seq 100); do
    [ -n "$(activity_entries "$dir")" ] && break
    sleep 0.05
done
expect_entry "$dir" +46315550199 hold

# The servers' users share the directory: a run as root (mgetty) and one as
# the fax user (HylaFAX) each leave what the other can use.
if [ "$(id -u)" -eq 0 ]; then
    fresh_case sharing/root-then-uucp
    install -m 755 "$hook" "$scratch/bin/tolvarn-hook"
    write_conf "$conf" "TOLVARN_DIR=$dir" "TOLVARN_PROGRAM=$scratch/bin/tolvarn"
    for user in root uucp root; do
        out=$(setpriv --reuid="$user" --regid="$user" --clear-groups \
            env TOLVARN_HOOK_CONF="$conf" PATH="$PATH" "$scratch/bin/tolvarn-hook" '+46 8 765 4321' </dev/null 2>&1)
        [ "$out" = forward ] || fail "the run as $user printed [$out]: $(logged_message err)"
    done
    [ "$(activity_entries "$dir" | wc -l)" -eq 3 ] || fail "not three entries: $(activity_entries "$dir")"

    # Started as root, the hook works as the directory's owner, or as RUN_AS;
    # as root only where no other account can write.
    account_case() {
        local name=$1 owner=$2 mode=$3 run_as=$4 want=$5 code=$6
        fresh_case "account/$name" "TOLVARN_PROGRAM=$scratch/bin/tolvarn" "RUN_AS=$run_as"
        chown -R "$owner" "$dir"
        chmod "$mode" "$dir"
        run_hook '+46315550199'
        expect_result "$want" "$code"
        if [ "$want" = hold ]; then
            owners=$(stat -c %U "$dir/TOLVARN.LOG" "$dir/LASTRUN.TXT" | sort -u | tr '\n' ' ')
            [ "$owners" = "${run_as:-${owner%:*}} " ] || fail "the run's files belong to $owners"
        fi
    }
    account_case owner uucp:uucp 2770 '' hold 2
    account_case run-as uucp:uucp 2770 uucp hold 2
    account_case root-only root:root 700 '' hold 2
    account_case root-group-writable root:uucp 2770 '' error 3
    expect_logger_call err "fax from \"+46315550199\" as \"+46315550199\": error ($dir is writable by another account than root, which the run would be)"
    account_case run-as-root-over-uucp uucp:uucp 2770 root error 3
    account_case unknown-account uucp:uucp 2770 no-such-account error 3

    # --check judges the directory as the run's account sees it: a number
    # list that only root may read is one the run cannot read.
    fresh_case check/as-the-run "TOLVARN_PROGRAM=$scratch/bin/tolvarn"
    run_hook --check
    # Where mgetty-fax is installed but not wired, --check warns of that too.
    case $code:$(printf '%s\n' "$out" | grep -c '^warning:'):$out in
    0:0:* | 1:1:*"warning: /etc/mgetty/new_fax does not start tolvarn's glue"*) ;;
    *) fail "--check: exit code $code on a good setup: $out" ;;
    esac
    chown root:root "$dir/NUMBERS.DAT"
    chmod 600 "$dir/NUMBERS.DAT"
    run_hook --check
    [ "$code" -ne 0 ] || fail "--check passed a number list the run cannot read"
    [ -n "$out" ] || fail "--check printed nothing"
else
    echo "SKIP sharing/root-then-uucp: needs root"
fi

finish
