#!/bin/bash
# What cmake --install puts in place for the hooks, that hook.conf tells
# the defaults that the scripts hold, and that an install under another
# prefix than the configured one (or staged with DESTDIR) names its own
# files, so that its hook decides a fax.
#
# Arguments: cmake, the build folder.
cmake=$1
build=$2
case_name=install
failures=0
fail() {
    printf 'FAIL %s: %s\n' "$case_name" "$*"
    failures=$((failures + 1))
}
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.out" 2>&1 ||
    fail "cmake --install: $(cat "$prefix/install.out")"

expect_file() {
    local path=$1 mode=$2
    if [ ! -f "$prefix/$path" ]; then
        fail "$path is not installed"
    elif [ "$(stat -c %a "$prefix/$path")" != "$mode" ]; then
        fail "$path has mode $(stat -c %a "$prefix/$path"), expected $mode"
    fi
}
expect_file bin/tolvarn-hook 755
expect_file bin/tolvarn-wire-mgetty 755
expect_file share/tolvarn/mgetty/new_fax 755
expect_file share/tolvarn/hylafax/FaxDispatch 644
expect_file share/tolvarn/skel/TOLVARN.CFG 644
expect_file share/tolvarn/skel/NUMBERS.DAT 644
expect_file etc/tolvarn/hook.conf 644
expect_file etc/logrotate.d/tolvarn 644

# Each command's manual page is its own, as whatis shows it, and its help
# goes to standard output.
case_name=install/manual-pages
for page in tolvarn tolvarn-hook tolvarn-wire-mgetty; do
    named=$(lexgrog "$prefix/share/man/man1/$page.1" 2>&1)
    case $named in
    *": \"$page - "*) ;;
    *) fail "$page.1 is named [$named]" ;;
    esac
done
case_name=install/wire-mgetty-help
out=$("$prefix/bin/tolvarn-wire-mgetty" --help 2>"$prefix/help.err")
code=$?
[ "$code:$out" = "0:usage: tolvarn-wire-mgetty [--undo]" ] || fail "--help: exit $code, printed [$out]"
[ ! -s "$prefix/help.err" ] || fail "--help wrote to standard error: $(cat "$prefix/help.err")"
out=$("$prefix/bin/tolvarn-wire-mgetty" --frob 2>&1 >/dev/null)
code=$?
if [ "$code" -ne 3 ] || [ "${out%%$'\n'*}" != "tolvarn-wire-mgetty: unknown arguments: --frob" ]; then
    fail "--frob: exit $code, said [$out]"
fi

case_name=install/first-directory-contents
printf 'FAXIN.LOG\r\nNUMBERS.DAT\r\nTOLVARN.LOG\r\n' | cmp -s - "$prefix/share/tolvarn/skel/TOLVARN.CFG" ||
    fail "TOLVARN.CFG is not the three names in CR LF lines"
printf 'EOF\r\n' | cmp -s - "$prefix/share/tolvarn/skel/NUMBERS.DAT" ||
    fail "NUMBERS.DAT is not the end marker alone"

case_name=install/configured
placeholders=$(grep -I -l '@[A-Z_]*@' -r "$prefix/bin" "$prefix/share" "$prefix/etc")
[ -z "$placeholders" ] || fail "placeholders left in $placeholders"

# Every setting of hook.conf is commented, and the default it shows is the
# one the scripts assign.
case_name=install/hook.conf
conf=$prefix/etc/tolvarn/hook.conf
grep -v -E '^(#.*)?$' "$conf" | grep -q . && fail "hook.conf sets something: $(grep -v -E '^(#.*)?$' "$conf")"
settings=$(grep -c -E '^#[A-Z_]+=' "$conf")
[ "$settings" -eq 12 ] || fail "hook.conf shows $settings settings, expected 12"
scripts=("$prefix/bin/tolvarn-hook" "$prefix/share/tolvarn/mgetty/new_fax" "$prefix/share/tolvarn/hylafax/FaxDispatch")
while IFS= read -r line; do
    assignment=${line#\#}
    grep -q -x -F -e "$assignment" -e "        $assignment" "${scripts[@]}" ||
        fail "no script has the default $assignment"
done < <(grep -E '^#[A-Z_]+=' "$conf")

# hook.conf is data as shipped, and with every default set.
case_name=install/hook.conf-is-data
out=$(TOLVARN_HOOK_CONF=$conf "$prefix/bin/tolvarn-hook" --normalise '+46 31' 2>&1)
[ "$out" = +4631 ] || fail "the shipped hook.conf: $out"
sed 's/^#\([A-Z_]*=\)/\1/' "$conf" >"$prefix/every-default.conf"
out=$(TOLVARN_HOOK_CONF=$prefix/every-default.conf "$prefix/bin/tolvarn-hook" --normalise '+46 31' 2>&1)
[ "$out" = +4631 ] || fail "hook.conf with every default set: $out"

# The glue finds the core, and the core the program and the settings, where
# this install put them.
expect_paths() { # root-of-the-files prefix sysconfdir
    local root=$1 named=$2 etc=$3
    grep -q -x -F "TOLVARN_HOOK=$named/bin/tolvarn-hook" "$root$named/share/tolvarn/mgetty/new_fax" ||
        fail "new_fax does not name the installed tolvarn-hook"
    grep -q -x -F "TOLVARN_PROGRAM=$named/bin/tolvarn" "$root$named/bin/tolvarn-hook" ||
        fail "tolvarn-hook does not name the installed tolvarn"
    grep -q -F "conf=\${TOLVARN_HOOK_CONF:-$etc/tolvarn/hook.conf}" "$root$named/bin/tolvarn-hook" ||
        fail "tolvarn-hook does not name the installed hook.conf"
    [ -f "$root$etc/tolvarn/hook.conf" ] || fail "no hook.conf in $etc/tolvarn"
    grep -q -x -F "glue=$named/share/tolvarn/mgetty/new_fax" "$root$named/bin/tolvarn-wire-mgetty" ||
        fail "tolvarn-wire-mgetty does not name the installed glue"
}
case_name=install/paths
expect_paths "" "$prefix" "$prefix/etc"

# Staged with DESTDIR: the files name the prefix, not the staging folder;
# the configuration of a prefix under /opt lies under /etc/opt.
case_name=install/destdir
stage=$prefix/stage
DESTDIR=$stage "$cmake" --install "$build" --prefix /opt/tolvarn >"$prefix/install.out" 2>&1 ||
    fail "cmake --install with DESTDIR: $(cat "$prefix/install.out")"
expect_paths "$stage" /opt/tolvarn /etc/opt/tolvarn
stray=$(grep -I -l -F "$stage" -r "$stage")
[ -z "$stray" ] || fail "the staging folder is named in $stray"

# The relocated hook decides a fax with the relocated program and settings.
case_name=install/relocated-decision
dir=$prefix/decisions
mkdir "$dir"
cp "$prefix/share/tolvarn/skel/TOLVARN.CFG" "$dir/"
printf '+46315550199\r\nEOF\r\n' >"$dir/NUMBERS.DAT"
printf 'TOLVARN_DIR=%s\n' "$dir" >>"$prefix/etc/tolvarn/hook.conf"
for id in +46315550199 +46705550123; do
    out=$(PATH=/usr/bin:/bin "$prefix/bin/tolvarn-hook" "$id" </dev/null 2>&1)
    code=$?
    case $id:$code:$out in
    +46315550199:2:hold | +46705550123:1:forward) ;;
    *) fail "$id: exit code $code, printed [$out]" ;;
    esac
done
[ "$(grep -c 'from +46' "$dir/TOLVARN.LOG" 2>/dev/null)" -eq 2 ] ||
    fail "the activity log does not hold both faxes"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
