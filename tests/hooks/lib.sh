# shellcheck shell=bash
# Shared by the hook tests: a scratch area, decision directories, stubs that
# record their calls, and the reporting of failed checks.
#
# The sourcing script sets: program (the built tolvarn), hooks_build (the
# configured hook scripts), hooks_source (the hooks folder of the sources);
# program and hooks_build then name the copies below.

failures=0
case_name=setup

fail() {
    printf 'FAIL %s: %s\n' "$case_name" "$*"
    failures=$((failures + 1))
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

skip_unless_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: needs root: $1"
        exit 77
    fi
}

# The scratch area is readable by everyone, so that the fax user reaches it.
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
stubs=$scratch/stubs
calls=$scratch/calls
canary=$scratch/canary
mkdir "$stubs" "$calls"
chmod 1777 "$calls"

# The program and the configured hooks as copies in the scratch area: there
# the fax user reaches them wherever the build tree lies (a clone under a
# private directory, say), and so does a hook that runs itself again as that
# user.
if [ -n "${program:-}" ]; then
    install -m 755 -D "$program" "$scratch/bin/tolvarn"
    program=$scratch/bin/tolvarn
fi
if [ -n "${hooks_build:-}" ]; then
    cp -R "$hooks_build" "$scratch/hooks"
    chmod -R a+rX "$scratch/hooks"
    hooks_build=$scratch/hooks
fi

nl='
'
cr=$(printf '\r')

# A stub that records each call as a file calls/NAME.XXXXXX holding its
# arguments, each ended by a NUL byte. Arguments: name, exit status, and
# "input" for one that also keeps its standard input, in the same name plus
# .in.
make_stub() {
    local keep_input=
    # shellcheck disable=SC2016 # expanded in the stub
    [ "${3:-}" = input ] && keep_input='cat >"$record.in"'
    cat >"$stubs/$1" <<EOF
#!/bin/sh
record=\$(mktemp "$calls/$1.XXXXXX") || exit 99
printf '%s\\0' "\$@" >"\$record"
$keep_input
exit ${2:-0}
EOF
    chmod 755 "$stubs/$1"
}

forget_calls() {
    rm -f "$calls"/*
}

# The recorded calls of a stub, one file name a line.
calls_of() {
    local record
    for record in "$calls/$1".??????; do
        [ -e "$record" ] && echo "$record"
    done
}

count_calls() {
    calls_of "$1" | wc -l | tr -d ' '
}

# Whether one recorded call holds exactly the given arguments.
call_is() {
    local record=$1
    shift
    printf '%s\0' "$@" | cmp -s - "$record"
}

# Checks that a stub was called exactly once, with the given arguments.
expect_one_call() {
    local stub=$1 n
    shift
    n=$(count_calls "$stub")
    if [ "$n" -ne 1 ]; then
        fail "$stub called $n times, expected once"
    elif ! call_is "$(calls_of "$stub")" "$@"; then
        fail "$stub called with other arguments: $(tr '\0' ' ' <"$(calls_of "$stub")")"
    fi
}

expect_no_call() {
    local n
    n=$(count_calls "$1")
    [ "$n" -eq 0 ] || fail "$1 called $n times, expected never"
}

# The message of the recorded logger calls with this priority.
logged_message() {
    local record
    for record in $(calls_of logger); do
        if [ "$(tr '\0' '\n' <"$record" | sed -n 4p)" = "user.$1" ]; then
            tr '\0' '\n' <"$record" | sed -n 6p
        fi
    done
}

expect_logger_call() {
    local priority=$1 message=$2 record matching=0
    for record in $(calls_of logger); do
        call_is "$record" -t tolvarn -p "user.$priority" -- "$message" &&
            matching=$((matching + 1))
    done
    [ "$matching" -eq 1 ] ||
        fail "logged [$message] at $priority $matching times, expected once; logged: $(logged_message "$priority")"
}

# A decision directory as the package makes it: the installed TOLVARN.CFG,
# a number list, the fax user's, not writable by others. Arguments: the
# directory, then the ids of the list.
make_decision_dir() {
    local dir=$1
    shift
    rm -rf "$dir"
    mkdir "$dir"
    cp "$hooks_source/skel/TOLVARN.CFG" "$dir/"
    write_list "$dir" "$@"
    if [ "$(id -u)" -eq 0 ]; then
        chown -R uucp:uucp "$dir"
        chmod 2770 "$dir"
        chmod 660 "$dir"/*
    else
        chmod 700 "$dir"
    fi
}

# The number list: one id a line, then the end marker, in CR LF lines.
write_list() {
    local dir=$1 id
    shift
    : >"$dir/NUMBERS.DAT"
    for id in "$@"; do
        printf '%s\r\n' "$id" >>"$dir/NUMBERS.DAT"
    done
    printf 'EOF\r\n' >>"$dir/NUMBERS.DAT"
}

# The entry lines of an activity log, each without its CR LF and without
# "Fax received at HH:MM:SS on MM-DD-YYYY from ", one a line.
activity_entries() {
    local line
    [ -f "$1/TOLVARN.LOG" ] || return 0
    tr -d '\r' <"$1/TOLVARN.LOG" | while IFS= read -r line; do
        case $line in
        "Fax received at "*)
            printf '%s\n' "${line#????????????????????????????????????????????}"
            ;;
        esac
    done
}

# Checks that the activity log holds exactly one entry, for this id and
# outcome (forward or hold), or none at all (anything else).
expect_entry() {
    local dir=$1 id=$2 want got
    case $3 in
    forward) want="$id was forwarded" ;;
    hold) want="$id was not forwarded" ;;
    *) want= ;;
    esac
    got=$(activity_entries "$dir")
    [ "$got" = "$want" ] || fail "activity log entries: [$got], expected [$want]"
}

# How many fax logs in the directory, set aside or not, hold the id: plain
# files only, as a run would read them. Arguments: the directory, the id.
kept_logs_of() {
    local file count=0
    for file in "$1"/FAXIN.LOG "$1"/FAXIN.[0-9][0-9][0-9]; do
        [ -f "$file" ] && [ ! -L "$file" ] && grep -q -F -- "$2" "$file" && count=$((count + 1))
    done
    echo "$count"
}

# Checks the names in a directory, sorted, against the given ones.
expect_names() {
    local dir=$1 got want
    shift
    # shellcheck disable=SC2012 # plain names, all of them the tests' own
    got=$(cd "$dir" && ls -A | sort | tr '\n' ' ')
    want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$got" = "$want" ] || fail "$dir holds [$got], expected [$want]"
}

expect_no_canary() {
    if [ -e "$canary" ]; then
        fail "a command inside the sender id ran"
        rm -f "$canary"
    fi
}

# A settings file; arguments are its lines.
write_conf() {
    local file=$1
    shift
    printf '%s\n' "$@" >"$file"
    chmod 644 "$file"
}

# The id quoted for the shell, as '...'.
shell_quoted() {
    printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

# Prints the path of a Debian package of this name kept in this folder,
# downloading it first when it is not there yet, so that a rerun downloads
# nothing. Ends the test when apt-get gives none.
cached_package() {
    local name=$1 cache=$2 deb
    mkdir -p "$cache"
    deb=$(find "$cache" -maxdepth 1 -name "${name}_*.deb" | head -n 1)
    if [ -z "$deb" ]; then
        (cd "$cache" && apt-get download "$name") >"$scratch/download" 2>&1
        deb=$(find "$cache" -maxdepth 1 -name "${name}_*.deb" | head -n 1)
    fi
    if [ -z "$deb" ]; then
        cat "$scratch/download" >&2
        echo "FAIL: apt-get download $name gave no package (are the apt lists there?)" >&2
        exit 1
    fi
    printf '%s\n' "$deb"
}
