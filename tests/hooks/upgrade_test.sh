#!/bin/bash
# shellcheck source-path=SCRIPTDIR
# An upgrade from the earlier layout of the decision directory (root's,
# group uucp, mode 2770, its files root's) with a site's edited hook.conf:
# the new hook refuses to work there as root, the package's postinst (run on
# a scratch directory) hands the directory and its plain files to uucp
# without following what uucp planted, and then the faxes are decided again
# through the mgetty glue. A directory under dpkg-statoverride keeps its
# owner.
#
# Arguments: the built tolvarn, the configured hooks folder, the hooks
# source folder, the source tree (whose debian/ holds the postinst).
program=$1
hooks_build=$2
hooks_source=$3
packaging=$4
here=$(dirname "$0")
# shellcheck source=lib.sh
. "$here/lib.sh"

skip_unless_root "the earlier layout is root's"

dir=$scratch/tolvarn
conf=$scratch/hook.conf
postinst=$scratch/postinst
make_stub forward
make_stub alert
make_stub logger
PATH=$stubs:$PATH
install -m 755 "$hooks_build/tolvarn-hook" "$scratch/bin/tolvarn-hook"
printf 'root only\n' >"$scratch/secret"
chmod 600 "$scratch/secret"
sed -e "s|^dir=.*|dir=$dir|" -e "s|^skel=.*|skel=$hooks_source/skel|" \
    -e "s#command -v tolvarn-hook#command -v $scratch/bin/tolvarn-hook#" \
    -e "s#(tolvarn-hook --check#($scratch/bin/tolvarn-hook --check#" \
    "$packaging/debian/postinst" >"$postinst"
export TOLVARN_HOOK_CONF=$conf

# The earlier layout, after some faxes: an activity log, a set-aside fax log,
# and a link that uucp put there.
old_layout() {
    make_decision_dir "$dir" +46315550199
    printf '**** TOLVARN LOG Created on 12-01-2025 ****\r\n' >"$dir/TOLVARN.LOG"
    leftover=$(printf '12-22-2025,23:59:01,"RECEIVED FAX FROM                            +46111111111"\r\n')
    printf '%s' "$leftover" >"$dir/FAXIN.001"
    chown -R root:uucp "$dir"
    chmod 2770 "$dir"
    chmod 660 "$dir"/*
    setpriv --reuid=uucp --regid=uucp --clear-groups ln -s "$scratch/secret" "$dir/LINK"
}

# A hook.conf as a site edited the earlier one.
write_conf "$conf" '# Settings of the TOLVARN fax-server hooks.' '' \
    "TOLVARN_DIR=$dir" "TOLVARN_PROGRAM=$scratch/bin/tolvarn" \
    "TOLVARN_HOOK=$scratch/bin/tolvarn-hook" '#SENDER_FORM=compact' 'ON_ERROR=hold' \
    "ALERT_COMMAND='$stubs/alert'" "FORWARD_COMMAND=\"$stubs/forward\""

deliver() {
    forget_calls
    (cd / && env -i PATH="$PATH" TOLVARN_HOOK_CONF="$conf" \
        /bin/sh -c "$hooks_build/mgetty/new_fax 0 $(shell_quoted "$1") 1 /dev/null" \
        </dev/null >/dev/null 2>&1)
}

case_name=upgrade/before-conversion
old_layout
deliver '+46 8 765 4321'
[ "$(count_calls alert)" -eq 1 ] || fail "no alert for a directory root may not work in"
expect_no_call forward
[ -z "$(activity_entries "$dir")" ] || fail "a fax was decided as root"

case_name=upgrade/conversion
sh "$postinst" configure || fail "postinst failed"
[ "$(stat -c '%U:%G %a' "$dir")" = "uucp:uucp 2770" ] ||
    fail "the directory is $(stat -c '%U:%G %a' "$dir")"
for file in NUMBERS.DAT TOLVARN.CFG TOLVARN.LOG FAXIN.001; do
    [ "$(stat -c %U:%G "$dir/$file")" = uucp:uucp ] || fail "$file is $(stat -c %U:%G "$dir/$file")"
done
[ "$(stat -c '%U:%G %a' "$scratch/secret")" = "root:root 600" ] ||
    fail "the planted link's target changed hands"
[ "$(cat "$scratch/secret")" = "root only" ] || fail "the planted link's target changed"

case_name=upgrade/decides
deliver '+46 8 765 4321'
expect_one_call forward 0 '+46 8 765 4321' 1 /dev/null
deliver '+46 31 555 0199'
expect_no_call forward
expect_no_call alert
got=$(activity_entries "$dir" | tr '\n' ' ')
[ "$got" = "+4687654321 was forwarded +46315550199 was not forwarded " ] ||
    fail "activity log entries: [$got]"
[ "$(head -c 27 "$dir/TOLVARN.LOG")" = "**** TOLVARN LOG Created on" ] || fail "the earlier log was replaced"
[ "$(cat "$dir/FAXIN.001")" = "$leftover" ] || fail "the set-aside fax log changed"

case_name=upgrade/again
sh "$postinst" configure || fail "postinst failed the second time"
deliver '+46 8 765 4321'
expect_one_call forward 0 '+46 8 765 4321' 1 /dev/null

# A site where a directory above the decision directory is writable by
# every account: the upgrade names it, and faxes are refused there.
case_name=upgrade/names-a-refused-site
chmod 777 "$scratch"
sh "$postinst" configure 2>"$scratch/postinst.err" || fail "postinst failed"
[ "$(cat "$scratch/postinst.err")" = "tolvarn: warning: the hook refuses every fax until this is mended: $scratch, above $dir, is writable by every account: another account could move $dir; make $scratch writable by root alone (or set RUN_AS to its owner)" ] ||
    fail "postinst said [$(cat "$scratch/postinst.err")]"
deliver '+46 8 765 4321'
expect_no_call forward
[ "$(count_calls alert)" -eq 1 ] || fail "no alert for a refused site"
chmod 755 "$scratch"
sh "$postinst" configure 2>"$scratch/postinst.err" || fail "postinst failed"
[ ! -s "$scratch/postinst.err" ] || fail "postinst warned about a sound site: $(cat "$scratch/postinst.err")"

# A site's dpkg-statoverride stays, for the directory and its files.
case_name=upgrade/statoverride
old_layout
printf '#!/bin/sh\necho "root uucp 2770 %s"\n' "$dir" >"$stubs/dpkg-statoverride"
chmod 755 "$stubs/dpkg-statoverride"
sh "$postinst" configure || fail "postinst failed"
[ "$(stat -c '%U:%G %a' "$dir")" = "root:uucp 2770" ] ||
    fail "the directory under an override is $(stat -c '%U:%G %a' "$dir")"
[ "$(stat -c %U "$dir/NUMBERS.DAT")" = root ] || fail "a file under an override changed hands"

finish
