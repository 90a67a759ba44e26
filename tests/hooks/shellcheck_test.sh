#!/bin/bash
# The hook scripts and their tests are shellcheck-clean: the hooks as POSIX
# sh (the fragment as faxrcvd's bash sources it, written to sh), the tests
# as bash.
#
# Arguments: the hooks source folder, the folder of these tests.
hooks_source=$1
tests=$2
command -v shellcheck >/dev/null || {
    echo "FAIL: shellcheck is not installed"
    exit 1
}
status=0
shellcheck -s sh "$hooks_source/tolvarn-hook" "$hooks_source/tolvarn-wire-mgetty" "$hooks_source/mgetty/new_fax" \
    "$hooks_source/hylafax/FaxDispatch" "$hooks_source/hook.conf" || status=1
shellcheck -x -s bash "$tests"/*_test.sh || status=1
[ "$status" -eq 0 ] && echo "all scripts clean"
exit "$status"
