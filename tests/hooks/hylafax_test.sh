#!/bin/bash
# shellcheck source-path=SCRIPTDIR
# The HylaFAX glue under the real faxrcvd and common-functions of Debian's
# hylafax-server package, unpacked into a scratch spool (never installed:
# the package conflicts with mgetty-fax and starts daemons), run as the fax
# user uucp in the spool directory, as faxgetty runs it. faxinfo, sendmail
# and sendfax are stubs first on PATH that record their calls; the site's
# FaxDispatch sources the fragment.
#
# Arguments: the built tolvarn, the configured hooks folder, the hooks
# source folder, the folder that keeps the downloaded package.
program=$1
hooks_build=$2
hooks_source=$3
package_cache=$4
here=$(dirname "$0")
# shellcheck source=lib.sh
. "$here/lib.sh"
# shellcheck source=cases.sh
. "$here/cases.sh"

skip_unless_root "faxrcvd runs as the fax user uucp"

# The package is kept in the build folder.
deb=$(cached_package hylafax-server "$package_cache") || exit 1
dpkg-deb -x "$deb" "$scratch/package"

# The spool as faxsetup and Debian's init script leave it: bin from the
# package, etc (which Debian mounts from /etc/hylafax) with setup.cache, the
# templates and the site's FaxDispatch.
spool=$scratch/spool
mkdir -p "$spool/bin" "$spool/etc" "$spool/recvq" "$spool/tmp" "$spool/log" "$scratch/state"
for file in faxrcvd common-functions b64-encode.awk qp-encode.awk; do
    cp -p "$scratch/package/var/spool/hylafax/bin/$file" "$spool/bin/"
done
cp -R "$scratch/package/etc/hylafax/templates" "$spool/etc/"
cat >"$spool/etc/setup.cache" <<EOF
SPOOL='$spool'
AWK='$(command -v awk)'
SED='$(command -v sed)'
GREP='$(command -v grep)'
SBIN='$stubs'
TIFFBIN='$stubs'
SENDMAIL='$stubs/sendmail'
EOF
# The site routes to its own address and wants no notices; the states
# before and after the fragment show what it changed of faxrcvd's.
mkdir -p "$scratch/share"
cp "$hooks_build/hylafax/FaxDispatch" "$scratch/share/"
cat >"$spool/etc/FaxDispatch" <<EOF
SENDTO=site@example.org
NOTIFY_FAXMASTER=never
(set -o posix; set; umask; pwd; trap) >"$scratch/state/before.\$COMMID"
. $scratch/share/FaxDispatch
(set -o posix; set; umask; pwd; trap) >"$scratch/state/after.\$COMMID"
EOF
chown -R uucp:uucp "$spool/recvq" "$spool/tmp" "$spool/log" "$scratch/state"

# Copies that the fax user can reach wherever the build is.
install -m 755 "$hooks_build/tolvarn-hook" "$scratch/bin/tolvarn-hook"

make_stub sendmail 0 input
make_stub sendfax
make_stub alert
make_stub logger
# faxrcvd reads "faxinfo -S '' -s FORMAT FILE": each field's name through
# FORMAT, its value, a line end. The sender is kept next to the file.
cat >"$stubs/faxinfo" <<'EOF'
#!/bin/sh
format='%s: '
while [ $# -gt 1 ]; do
    case $1 in
    -s) format=$2; shift 2 ;;
    -S | -e | -E) shift 2 ;;
    *) shift ;;
    esac
done
field() {
    # shellcheck disable=SC2059 # the format is faxrcvd's
    printf "$format" "$1"
    printf '%s\n' "$2"
}
# shellcheck disable=SC2059
printf "$format" Sender
cat "$1.sender"
printf '\n'
field Pages "$(cat "$1.pages")"
field Quality Normal
field Page 'ISO A4'
field Received '2025:12:23 10:30:00'
field TimeToRecv 0:42
field SignalRate '14400 bit/s'
field DataFormat '2-D MR'
field ErrCorrect Yes
EOF
printf '#!/bin/sh\necho "%%!PS-Adobe-3.0"\n' >"$stubs/tiff2ps"
chmod 755 "$stubs/faxinfo" "$stubs/tiff2ps"

server=hylafax
dir=$scratch/tolvarn
conf=$scratch/hook.conf

# Delivers fax number N (five digits) from this sender, with this error
# message of the receive and this page count (2 unless given).
deliver() {
    local n=$1 id=$2 msg=$3 file=recvq/fax$1.tif
    printf 'II*\0' >"$spool/$file"
    printf '%s' "$id" >"$spool/$file.sender"
    echo "${4:-2}" >"$spool/$file.pages"
    chown uucp:uucp "$spool/$file" "$spool/$file.sender" "$spool/$file.pages"
    (cd "$spool" && setpriv --reuid=uucp --regid=uucp --clear-groups \
        env -i PATH="$stubs:/usr/bin:/bin" TMPDIR="$spool/tmp" TOLVARN_HOOK_CONF="$conf" \
        bin/faxrcvd "$file" ttyS0 "0000$n" "$msg" 5550100 'CALLER NAME' \
        </dev/null >"$scratch/out.$n" 2>&1)
}

# The recipients of the recorded mails, sorted, on one line.
mail_recipients() {
    local record
    for record in $(calls_of sendmail); do
        tr '\0' '\n' <"$record" | tail -n 1
    done | sort | tr '\n' ' '
}

# Checks that of faxrcvd's state only SENDTO and NOTIFY_FAXMASTER changed.
expect_state_kept() {
    local before=$scratch/state/before.$1 after=$scratch/state/after.$1 changed
    if [ ! -f "$before" ] || [ ! -f "$after" ]; then
        fail "faxrcvd did not run the site's FaxDispatch to its end: $(cat "$scratch/out.${1#0000}")"
        return
    fi
    changed=$(diff "$before" "$after" | sed -n 's/^[<>] \([A-Za-z_0-9]*\)=.*/\1/p' |
        grep -v -x -E 'SENDTO|NOTIFY_FAXMASTER|BASH_.*|LINENO|_|RANDOM|SRANDOM|SECONDS|EPOCH.*|PIPESTATUS' |
        sort -u | tr '\n' ' ')
    [ -z "$changed" ] || fail "the fragment changed faxrcvd's $changed"
    diff <(grep -v '=' "$before") <(grep -v '=' "$after") >/dev/null ||
        fail "the fragment changed faxrcvd's umask, directory or traps"
}

serial=0
check_row() {
    local name=$1 id=$2 situation=$3 outcome=$4 logged=$5 msg='' n want_mail
    case_name=hylafax/$name
    case $id in
    *"$nl"*)
        # faxrcvd takes faxinfo's output line by line; a TSI, of printable
        # characters only, holds no line end.
        echo "SKIP $case_name: no line end reaches SENDER through faxrcvd"
        return
        ;;
    esac
    forget_calls
    prepare_case "$dir" "$conf" "$situation" "$id" "TOLVARN_HOOK=$scratch/bin/tolvarn-hook" \
        "ALERT_COMMAND=$stubs/alert" FORWARD_MAILTO=forward@example.org FORWARD_FAXNUMBER=5550100
    [ "$situation" = no-program ] || sed -i "s|^TOLVARN_PROGRAM=.*|TOLVARN_PROGRAM=$scratch/bin/tolvarn|" "$conf"
    case $situation in broken-off | no-pages) msg='RSPREC error/got DCN' ;; esac
    serial=$((serial + 1))
    n=$(printf '%05d' "$serial")
    if [ "$situation" = no-pages ]; then deliver "$n" "$id" "$msg" 0; else deliver "$n" "$id" "$msg"; fi

    case $outcome in
    forward) want_mail='forward@example.org ' ;;
    hold) want_mail= ;;
    undecided) want_mail='site@example.org ' ;;
    error-forward) want_mail='FaxMaster forward@example.org ' ;;
    error-hold) want_mail='FaxMaster ' ;;
    esac
    [ "$(mail_recipients)" = "$want_mail" ] ||
        fail "mailed to [$(mail_recipients)], expected [$want_mail]"
    case $outcome in
    forward | error-forward) expect_one_call sendfax -n -d 5550100 "recvq/fax$n.tif" ;;
    *) expect_no_call sendfax ;;
    esac
    case $outcome in
    error-*) [ "$(count_calls alert)" -eq 1 ] || fail "alert called $(count_calls alert) times, expected once" ;;
    *) expect_no_call alert ;;
    esac
    expect_state_kept "0000$n"
    check_decision_dir "$dir" "$situation" "$outcome" "$logged" "$id" "$conf"
}

row() {
    check_row "$@"
}
cases
hostile_cases

# A broken FORWARD_MAILTO leaves the fragment's default, FaxMaster, which
# faxrcvd then mails once.
deliver_with_defaults() {
    serial=$((serial + 1))
    n=$(printf '%05d' "$serial")
    deliver "$n" "$1" ''
    [ "$(mail_recipients)" = "FaxMaster " ] ||
        fail "mailed to [$(mail_recipients)], expected FaxMaster"
    expect_state_kept "0000$n"
}
settings_not_data_case FORWARD_MAILTO=forward@example.org \
    "TOLVARN_HOOK=$scratch/bin/tolvarn-hook" "ALERT_COMMAND=$stubs/alert"

deliver_at_once() {
    deliver "900$1" "$2" ''
}
expect_handed_on() {
    local i want_sent='' want_mail='' got record
    for i in "$@"; do
        want_sent="${want_sent}recvq/fax900$i.tif$nl"
        want_mail="${want_mail}forward@example.org "
    done
    got=$(for record in $(calls_of sendfax); do tr '\0' '\n' <"$record" | tail -n 1; done | sort)
    [ "$got" = "$(printf '%s' "$want_sent" | sort)" ] || fail "sent on by fax: [$got]"
    [ "$(mail_recipients)" = "$want_mail" ] ||
        fail "mailed to [$(mail_recipients)], expected forward@example.org $# times"
    [ "$(count_calls alert)" -eq 0 ] ||
        fail "alert called $(count_calls alert) times, expected never; the hook logged: $(logged_message err)"
}
many_at_once_case "TOLVARN_PROGRAM=$scratch/bin/tolvarn" "TOLVARN_HOOK=$scratch/bin/tolvarn-hook" \
    "ALERT_COMMAND=$stubs/alert" FORWARD_MAILTO=forward@example.org FORWARD_FAXNUMBER=5550100

finish
