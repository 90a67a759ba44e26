#!/bin/bash
# shellcheck source-path=SCRIPTDIR
# The mgetty glue under Debian's own mgetty and mgetty-fax, receiving faxes
# from a scripted Class 2 and Class 2.0 modem (fax_modem) on a
# pseudo-terminal. Everything happens in a private mount and PID namespace:
# a /dev of its own holds the modem's line and a /dev/console that is a
# file; /etc, /usr and /var are overlays and /run a fresh tmpfs, so that the
# machine's files stay as they are.
#
# First a recording notify script shows how mgetty calls it; then the
# installed glue, wired into mgetty-fax's own script by tolvarn-wire-mgetty,
# decides a table of calls, and the wiring is undone, lost, converted from a
# diversion and left behind by a removed tolvarn.
# Last, mgetty-fax is upgraded under the wired script, as dpkg does it.
#
# Arguments: fax_modem, cmake, the build folder, the configured install
# prefix, the folder that keeps the downloaded mgetty-fax package.
fax_modem=$1
cmake=$2
build=$3
prefix=$4
package_cache=$5
here=$(cd "$(dirname "$0")" && pwd)

if [ "${6:-}" != --inside ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: needs root: mgetty runs as root in namespaces of its own"
        exit 77
    fi
    if [ "$prefix" != /usr/local ]; then
        echo "SKIP: the build installs to $prefix; the harness installs to a private /usr/local"
        exit 77
    fi
    for file in /usr/sbin/mgetty /etc/mgetty/new_fax; do
        if [ ! -f "$file" ]; then
            echo "FAIL: no $file: scripts/setup installs mgetty and mgetty-fax"
            exit 1
        fi
    done
    exec unshare --mount --pid --fork --mount-proc --propagation private \
        bash "$0" "$@" --inside
fi

# shellcheck source=lib.sh
. "$here/lib.sh"
hooks_source=$here/../../hooks
# The overlays' upper folders go with the namespace.
trap 'umount -l "$scratch/mounts" 2>/dev/null; rm -rf "$scratch"' EXIT

# mgetty-fax's notify script as the package ships it.
pristine=$scratch/new_fax.pristine
cp -p /etc/mgetty/new_fax "$pristine"
want_sum=$(dpkg-query -W -f='${Conffiles}\n' mgetty-fax | awk '$1 == "/etc/mgetty/new_fax" { print $2 }')
if [ "$(md5sum <"$pristine" | cut -d ' ' -f 1)" != "$want_sum" ]; then
    echo "FAIL: /etc/mgetty/new_fax is not the one mgetty-fax ships"
    exit 1
fi

# Private copies: writes there stay in this namespace.
mkdir "$scratch/mounts"
mount -t tmpfs tmpfs "$scratch/mounts"
overlay() {
    local dir=$1 name
    name=$(printf '%s' "$dir" | tr / _)
    mkdir "$scratch/mounts/$name.upper" "$scratch/mounts/$name.work"
    mount -t overlay overlay -o "lowerdir=$dir,upperdir=$scratch/mounts/$name.upper,workdir=$scratch/mounts/$name.work" "$dir"
}
mount -t tmpfs tmpfs /dev
mkdir /dev/pts
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts /dev/pts
ln -s pts/ptmx /dev/ptmx
mknod -m 666 /dev/null c 1 3
mknod -m 666 /dev/zero c 1 5
mknod -m 666 /dev/urandom c 1 9
mknod -m 666 /dev/tty c 5 0
: >/dev/console
: >/dev/ttyFAX
# dpkg, mgetty and the install write only there.
overlay /etc
overlay /usr
overlay /var
mount -t tmpfs tmpfs /run
mkdir /run/lock
# mgetty keeps no more than 40 bytes of a sender id: the canary that the
# hostile ids name lies on a short path in this namespace's own /run,
# however long TMPDIR's is, and any account can make it there.
mkdir -m 1777 /run/canary
canary=/run/canary/c

if ! "$cmake" --install "$build" --prefix /usr/local >"$scratch/install.out" 2>&1; then
    cat "$scratch/install.out"
    echo "FAIL: cmake --install"
    exit 1
fi
glue=/usr/local/share/tolvarn/mgetty/new_fax
cp -p "$glue" "$scratch/glue"

# mgetty, as a site sets it up for this line; the pseudo-terminal has no
# modem-control lines.
cat >/etc/mgetty/mgetty.config <<'EOF'
port ttyFAX
  speed 38400
  toggle-dtr no
  init-chat "" AT OK
  fax-id TOLVARN TEST
  fax-only yes
  rings 1
  debug 5
EOF

# Mail goes to a stub that keeps it: mgetty's own notice and Debian's
# script both send with /usr/sbin/sendmail. (Without one, mgetty can die of
# SIGPIPE writing its notice, before it runs the notify program.)
make_stub sendmail 0 input
cp "$stubs/sendmail" /usr/sbin/sendmail
make_stub alert
make_stub failing 5
make_stub logger
cp "$stubs/logger" /usr/local/bin/logger
mgetty_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
workdir=$scratch/mgetty-home
mkdir "$workdir"

# Processes in this namespace but this shell and those gone.
others() {
    local entry n=0 state
    for entry in /proc/[0-9]*; do
        [ "${entry#/proc/}" = 1 ] || [ "${entry#/proc/}" = "$BASHPID" ] && continue
        state=$(cut -d ' ' -f 3 "$entry/stat" 2>/dev/null) || continue
        [ "$state" = Z ] || n=$((n + 1))
    done
    echo "$n"
}

# One call: CLASS (2 or 2.0), the pages sent, the hangup code after them,
# the sender id as the modem sends it. mgetty answers it, runs its notify
# program, and exits; this returns once the notify program has ended. The
# console's output is in $scratch/console.
receive() {
    local class=$1 pages=$2 code=$3 id=$4 line waited=0
    : >/dev/console
    rm -f "$scratch/pty"
    "$fax_modem" "$class" "$pages" "$code" "$id" >"$scratch/pty.new" 2>"$scratch/modem.log" &
    local modem=$!
    while ! line=$(head -n 1 "$scratch/pty.new" 2>/dev/null) || [ -z "$line" ]; do sleep 0.05; done
    # The page files of this call are those newer than this.
    mv "$scratch/pty.new" "$scratch/pty"
    mount --bind "$line" /dev/ttyFAX
    (cd "$workdir" && exec env -i PATH="$mgetty_path" MGETTY_SITE=harness \
        timeout 90 /usr/sbin/mgetty -C "$([ "$class" = 2 ] && echo cls2 || echo c2.0)" ttyFAX \
        </dev/null >"$scratch/mgetty.out" 2>&1) ||
        fail "mgetty ended with $?: $(cat "$scratch/mgetty.out")"
    wait "$modem" || fail "the modem: $(tail -n 3 "$scratch/modem.log")"
    umount /dev/ttyFAX
    while [ "$(others)" -ne 0 ] && [ "$waited" -lt 300 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    [ "$waited" -lt 300 ] || fail "the notify program did not end within 30 seconds"
    cp /dev/console "$scratch/console"
}

# ---------------------------------------------------------------------------
# How mgetty runs its notify program: a script that records what it gets.
cat >/etc/mgetty/new_fax <<EOF
#!/bin/sh
out=$scratch/record
printf '%s\\0' "\$@" >"\$out.args"
env >"\$out.env"
pwd >"\$out.pwd"
id -u >"\$out.uid"
cat /proc/\$PPID/cmdline >"\$out.parent"
fds="\$(readlink /proc/\$\$/fd/0) \$(readlink /proc/\$\$/fd/1) \$(readlink /proc/\$\$/fd/2)"
echo "\$fds" >"\$out.fds"
echo "to the console"
EOF
chmod 755 /etc/mgetty/new_fax

# The id as mgetty passes it on: quotes, and every byte that is not
# printable, dropped; leading and trailing blanks trimmed; 39 bytes kept.
messy_id=$(printf '  +46 '\''31'\'' "555"\t\0330199 \351 ANSWERING MACHINE OF THE FAX SERVICE')
messy_id_passed='+46 31 5550199  ANSWERING MACHINE OF TH'

# class pages hangup-code id-sent | id-passed hangup-passed pages-passed
observe_row() {
    local class=$1 pages=$2 code=$3 sent=$4 passed=$5 files listed_files='' file want got
    case_name="observed/class-$class/$pages-pages-then-$code"
    echo "case $case_name"
    rm -f "$scratch"/record.*
    receive "$class" "$pages" "$code" "$sent"
    if [ ! -f "$scratch/record.args" ]; then
        fail "the notify program did not run"
        return
    fi
    files=$(find /var/spool/fax/incoming -newer "$scratch/pty" -type f | sort)
    [ "$(printf '%s' "$files" | grep -c .)" -eq "$pages" ] ||
        fail "the spool holds [$files], expected $pages new page files"
    # shellcheck disable=SC2086 # plain file names
    call_is "$scratch/record.args" "$code" "$passed" "$pages" $files ||
        fail "arguments [$(tr '\0' ' ' <"$scratch/record.args")], expected [$code $passed $pages $files]"
    # mgetty puts a blank before each file name.
    for file in $files; do listed_files="$listed_files $file"; done
    want="/etc/mgetty/new_fax $code '$passed' $pages $listed_files >/dev/console 2>&1 </dev/null"
    printf 'sh\0-c\0%s\0' "$want" | cmp -s - "$scratch/record.parent" ||
        fail "run as [$(tr '\0' '|' <"$scratch/record.parent")], expected [sh|-c|$want|]"
    [ "$(cat "$scratch/record.uid")" = 0 ] || fail "run as uid $(cat "$scratch/record.uid")"
    [ "$(cat "$scratch/record.pwd")" = "$workdir" ] ||
        fail "run in $(cat "$scratch/record.pwd"), expected mgetty's working directory $workdir"
    got=$(grep -v -E '^(PWD|OLDPWD|SHLVL|_)=' "$scratch/record.env" | sort | tr '\n' ' ')
    want="CALLER_ID=none CONNECT= DEVICE=ttyFAX MGETTY_SITE=harness PATH=$mgetty_path "
    [ "$got" = "$want" ] || fail "environment [$got], expected [$want]"
    [ "$(cat "$scratch/record.fds")" = "/dev/null /dev/console /dev/console" ] ||
        fail "descriptors 0 1 2 are [$(cat "$scratch/record.fds")]"
    [ "$(cat "$scratch/console")" = "to the console" ] ||
        fail "the console got [$(cat "$scratch/console")]"
}

for class in 2 2.0; do
    observe_row "$class" 1 0 '+46 31 555 01 99' '+46 31 555 01 99'
    observe_row "$class" 2 0 '+46 8 765 4321' '+46 8 765 4321'
    observe_row "$class" 1 70 '+46 8 765 4321' '+46 8 765 4321'
    observe_row "$class" 0 70 '+46 8 765 4321' '+46 8 765 4321'
done
observe_row 2.0 1 0 "$messy_id" "$messy_id_passed"
observe_row 2 1 0 '"+46 8 765 4321"' '+46 8 765 4321'

# ---------------------------------------------------------------------------
# The installed glue behind mgetty-fax's own script.
cp -p "$pristine" /etc/mgetty/new_fax
dir=$scratch/tolvarn
conf=/usr/local/etc/tolvarn/hook.conf
cp "$conf" "$scratch/hook.conf.installed"
set_conf() {
    cp "$scratch/hook.conf.installed" "$conf"
    printf '%s\n' "TOLVARN_DIR=$dir" "ALERT_COMMAND=$stubs/alert" "$@" >>"$conf"
}
set_conf
listed='+46315550199'

# The mails that Debian's script sent, as their subject lines.
script_mails() {
    local record
    for record in $(calls_of sendmail); do
        grep -h '^Subject: incoming FAX' "$record.in"
    done
}

# class pages hangup-code id-sent outcome [id-logged]: outcome is hold,
# forward (Debian's script mails it), undecided (mailed, no decision) or
# unwired (mailed, tolvarn not asked).
decide_row() {
    local class=$1 pages=$2 code=$3 sent=$4 outcome=$5 logged=${6:-} passed mails
    case_name="decided/class-$class/$pages-pages-then-$code/$outcome/$sent"
    echo "case $case_name"
    make_decision_dir "$dir" "$listed"
    forget_calls
    receive "$class" "$pages" "$code" "$sent"
    passed=$(tr -d "\"'" <<<"$sent" | sed 's/^ *//; s/ *$//')
    mails=$(script_mails)
    case $outcome in
    hold) [ -z "$mails" ] || fail "mailed: [$mails]" ;;
    *)
        [ "$mails" = "Subject: incoming FAX from $passed with $pages pages" ] ||
            fail "mailed: [$mails], expected one mail of Debian's script"
        ;;
    esac
    case $outcome in
    hold | forward)
        [ -n "$logged" ] || logged=$(TOLVARN_HOOK_CONF=$conf /usr/local/bin/tolvarn-hook --normalise "$passed")
        expect_entry "$dir" "$logged" "$outcome"
        ;;
    *) expect_entry "$dir" - none ;;
    esac
    expect_no_call alert
    expect_no_canary
    [ -s "$scratch/console" ] && [ "$outcome" = hold ] &&
        fail "the console got [$(cat "$scratch/console")]"
}

# Not wired yet: mgetty-fax's script alone, and tolvarn-hook --check says so.
case_name=wiring/not-wired
make_decision_dir "$dir" "$listed"
check=$(/usr/local/bin/tolvarn-hook --check)
[ "$?" -eq 1 ] || fail "--check did not exit 1 on an unwired mgetty: $check"
grep -q '^warning: /etc/mgetty/new_fax does not start tolvarn.*: run tolvarn-wire-mgetty' <<<"$check" ||
    fail "--check said [$check]"
# The verdict agrees with the exit code.
[ "${check##*$'\n'}" = "result: a run would decide, but something looks wrong" ] ||
    fail "--check ended with [${check##*$'\n'}]"
decide_row 2.0 1 0 '+46 31 555 01 99' unwired

case_name=wiring/wire
out=$(/usr/local/bin/tolvarn-wire-mgetty 2>&1) || fail "tolvarn-wire-mgetty: $out"
changes=$(diff "$pristine" /etc/mgetty/new_fax | grep -c '^[<>]')
[ "$changes" -eq 1 ] || fail "$changes lines changed, expected one added"
sed -n 2p /etc/mgetty/new_fax | grep -q -F "exec $glue \"\$@\"" || fail "line 2 does not start the glue"
[ "$(stat -c '%a %U %G' /etc/mgetty/new_fax)" = "$(stat -c '%a %U %G' "$pristine")" ] ||
    fail "mode or owner changed"
check=$(/usr/local/bin/tolvarn-hook --check) || fail "--check exited $? on a wired mgetty: $check"
case_name=wiring/wire-again
cp /etc/mgetty/new_fax "$scratch/wired"
/usr/local/bin/tolvarn-wire-mgetty >/dev/null 2>&1 || fail "a second run failed"
cmp -s "$scratch/wired" /etc/mgetty/new_fax || fail "a second run changed the script"

canary_id="+46'; touch $canary; '"
for class in 2 2.0; do
    decide_row "$class" 1 0 '+46 31 555 01 99' hold "$listed"
    decide_row "$class" 2 0 '+46 8 765 4321' forward '+4687654321'
    decide_row "$class" 1 70 '+46 31 555 01 99' hold "$listed"
    decide_row "$class" 1 70 '+46 8 765 4321' forward '+4687654321'
    decide_row "$class" 0 70 '+46 31 555 01 99' undecided
done
decide_row 2 1 0 "$canary_id" forward
decide_row 2.0 1 0 "\$(touch $canary)" forward
decide_row 2.0 1 0 '"+46 31 555 01 99"' hold "$listed"

# A forwarder that fails: the alert says so.
case_name=forward-command-fails
set_conf "FORWARD_COMMAND=$stubs/failing"
make_decision_dir "$dir" "$listed"
forget_calls
receive 2.0 1 0 '+46 8 765 4321'
expect_one_call alert "tolvarn: FORWARD_COMMAND failed with exit code 5: a received fax was not forwarded (see the system log, tag tolvarn)"
expect_entry "$dir" '+4687654321' forward
set_conf

# tolvarn removed: the line stays, does nothing, and mgetty-fax's script
# mails every fax as before.
case_name=wiring/tolvarn-removed
rm "$glue"
decide_row 2.0 1 0 '+46 31 555 01 99' unwired
cp -p "$scratch/glue" "$glue"

case_name=wiring/undo
/usr/local/bin/tolvarn-wire-mgetty --undo >/dev/null 2>&1 || fail "--undo failed"
cmp -s "$pristine" /etc/mgetty/new_fax || fail "--undo did not give back mgetty-fax's script"

# An upgrade of mgetty-fax that installed its own script: the line is gone.
case_name=wiring/lost-in-upgrade
/usr/local/bin/tolvarn-wire-mgetty >/dev/null 2>&1
cp -p "$pristine" /etc/mgetty/new_fax
/usr/local/bin/tolvarn-hook --check >/dev/null && fail "--check exited 0 after the script was replaced"

# What the command refuses, leaving the files as they were: a diversion to a
# link of someone else's, a link without a diversion, a script of another
# language, no script at all.
# What /etc/mgetty holds, and the diversion of its script.
mgetty_files() {
    (cd /etc/mgetty && ls -l --time-style=+ . && find . -maxdepth 1 -type f -exec md5sum {} + | sort)
    dpkg-divert --list /etc/mgetty/new_fax
}
refusal_row() {
    local name=$1 before
    case_name=wiring/refuses/$name
    cp -p "$pristine" /etc/mgetty/new_fax
    case $name in
    foreign-link)
        dpkg-divert --local --rename --divert /etc/mgetty/new_fax.distrib --add /etc/mgetty/new_fax >/dev/null
        ln -s /bin/true /etc/mgetty/new_fax
        ;;
    plain-link) rm /etc/mgetty/new_fax && ln -s "$glue" /etc/mgetty/new_fax ;;
    perl-script) printf '#!/usr/bin/perl\nprint "fax\\n";\n' >/etc/mgetty/new_fax ;;
    no-script) rm /etc/mgetty/new_fax ;;
    esac
    before=$(mgetty_files)
    /usr/local/bin/tolvarn-wire-mgetty >"$scratch/wire.out" 2>&1 && fail "exited 0: $(cat "$scratch/wire.out")"
    [ "$(mgetty_files)" = "$before" ] || fail "changed /etc/mgetty or the diversions"
    if [ "$name" = foreign-link ]; then
        rm /etc/mgetty/new_fax
        dpkg-divert --local --rename --remove /etc/mgetty/new_fax >/dev/null
    fi
    rm -f /etc/mgetty/new_fax
    cp -p "$pristine" /etc/mgetty/new_fax
}
for name in foreign-link plain-link perl-script no-script; do
    refusal_row "$name"
done

# The older wiring by a diversion and a link, converted by the same command.
case_name=wiring/from-diversion
dpkg-divert --local --rename --divert /etc/mgetty/new_fax.distrib --add /etc/mgetty/new_fax >/dev/null
ln -s "$glue" /etc/mgetty/new_fax
check=$(/usr/local/bin/tolvarn-hook --check) && fail "--check exited 0 on the diversion"
grep -q '^warning: /etc/mgetty/new_fax is a link' <<<"$check" || fail "--check said [$check]"
# Until it is converted, the default forwarder reaches the diverted script.
decide_row 2.0 1 0 '+46 8 765 4321' forward '+4687654321'
case_name=wiring/from-diversion
out=$(/usr/local/bin/tolvarn-wire-mgetty 2>&1) || fail "tolvarn-wire-mgetty: $out"
[ -z "$(dpkg-divert --listpackage /etc/mgetty/new_fax)" ] || fail "the diversion is still there"
[ ! -e /etc/mgetty/new_fax.distrib ] || fail "new_fax.distrib is still there"
{ [ -f /etc/mgetty/new_fax ] && [ ! -L /etc/mgetty/new_fax ]; } || fail "new_fax is not a file"
cmp -s "$scratch/wired" /etc/mgetty/new_fax || fail "the converted script is not mgetty-fax's with the line"
decide_row 2 1 0 '+46 31 555 01 99' hold "$listed"

# ---------------------------------------------------------------------------
# Upgrades of mgetty-fax under the wired script: the package itself again,
# and newer versions (rebuilt from it) whose script differs, the edited one
# kept or the new one taken. The package is kept in the build folder.
deb=$(cached_package mgetty-fax "$package_cache") || exit 1
newer_package() {
    local version=$1 tree=$scratch/package-$1
    dpkg-deb -R "$deb" "$tree"
    sed -i "s/^Version: .*/Version: $version/" "$tree/DEBIAN/control"
    printf '# as of %s\n' "$version" >>"$tree/etc/mgetty/new_fax"
    dpkg-deb -b "$tree" "$scratch/mgetty-fax-$version.deb" >/dev/null
}
version=$(dpkg-deb -f "$deb" Version)
newer_package "$version+1"
newer_package "$version+2"
# No service starts.
printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
chmod 755 /usr/sbin/policy-rc.d
install_package() {
    DEBIAN_FRONTEND=noninteractive dpkg "$@" </dev/null >"$scratch/dpkg.out" 2>&1 ||
        fail "dpkg $*: $(tail -n 5 "$scratch/dpkg.out")"
}
cp -p "$pristine" /etc/mgetty/new_fax
/usr/local/bin/tolvarn-wire-mgetty >/dev/null 2>&1
cp -p /etc/mgetty/new_fax "$scratch/wired"

case_name=upgrade/same-version
install_package -i "$deb"
cmp -s "$scratch/wired" /etc/mgetty/new_fax || fail "the wired script changed"

case_name=upgrade/edited-script-kept
install_package -i --force-confold "$scratch/mgetty-fax-$version+1.deb"
cmp -s "$scratch/wired" /etc/mgetty/new_fax || fail "the wired script changed"
/usr/local/bin/tolvarn-hook --check >/dev/null || fail "--check warned"
decide_row 2.0 1 0 '+46 31 555 01 99' hold "$listed"

case_name=upgrade/new-script-taken
install_package -i --force-confnew "$scratch/mgetty-fax-$version+2.deb"
cmp -s "$scratch/package-$version+2/etc/mgetty/new_fax" /etc/mgetty/new_fax ||
    fail "the new script is not in place"
check=$(/usr/local/bin/tolvarn-hook --check) && fail "--check exited 0 without the line"
grep -q '^warning: /etc/mgetty/new_fax does not start tolvarn' <<<"$check" || fail "--check said [$check]"
decide_row 2 1 0 '+46 31 555 01 99' unwired
case_name=upgrade/wired-again
/usr/local/bin/tolvarn-wire-mgetty >/dev/null 2>&1 || fail "tolvarn-wire-mgetty failed"
sed 2d /etc/mgetty/new_fax | cmp -s - "$scratch/package-$version+2/etc/mgetty/new_fax" ||
    fail "the new script with the line is not the new script but for line 2"
decide_row 2 1 0 '+46 31 555 01 99' hold "$listed"

finish
