#!/bin/bash
# The hook scripts and their tests are shellcheck-clean: the hooks as POSIX
# sh (the fragment as faxrcvd's bash sources it, written to sh), as built
# with the settings reader in them, the tests as bash.
#
# Arguments: the hooks source folder, the folder of these tests, the
# configured hooks folder.
hooks_source=$1
tests=$2
hooks_build=$3
command -v shellcheck >/dev/null || {
    echo "FAIL: shellcheck is not installed"
    exit 1
}
status=0
shellcheck -s sh "$hooks_build/tolvarn-hook" "$hooks_build/tolvarn-wire-mgetty" "$hooks_build/mgetty/new_fax" \
    "$hooks_build/hylafax/FaxDispatch" "$hooks_source/hook.conf" \
    "$hooks_source/settings.sh" || status=1
shellcheck -x -s bash "$tests"/*_test.sh || status=1
[ "$status" -eq 0 ] && echo "all scripts clean"
exit "$status"
