#!/bin/sh
# What the manual pages promise an operator: ENVIRONMENT names every
# variable the program reads, the examples change the list with --hold and
# --release and never need sudo, the CSV columns are named, and the examples
# of --hold, --release and --list print what the built program prints on
# the bundled example.
#   manual-pages.sh TOLVARN-BINARY SOURCE-DIR
set -eu
binary=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL  $1"
  failures=$((failures + 1))
}

render() {
  LC_ALL=C MANWIDTH=200 man -l "$source/docs/$1" 2>/dev/null | col -bx
}
render tolvarn.1 >"$scratch/tolvarn"
render tolvarn-hook.1 >"$scratch/hook"

sed -n '/^ENVIRONMENT$/,/^FAX SERVER HOOKS$/p' "$scratch/tolvarn" >"$scratch/environment"
for variable in VISUAL EDITOR TMPDIR NO_COLOR TERM TOLVARN_DRIVE_C TOLVARN_DRIVE_X; do
  # a tag on a line of its own, or before its text
  grep -q -E "^ {7}$variable( |\$)" "$scratch/environment" || fail "ENVIRONMENT does not name $variable"
done

sed -n '/^EXAMPLES$/,/^SEE ALSO$/p' "$scratch/tolvarn" >"$scratch/examples"
grep -q 'printf' "$scratch/examples" && fail "the EXAMPLES write the list with printf"
if sed -n '/^EXAMPLES$/,/^SEE ALSO$/p' "$scratch/hook" | grep -q '^ *\$ sudo'; then
  fail "a hook example needs sudo"
fi
for column in sender forwarded held first_seen last_seen on_list; do
  grep -q "$column" "$scratch/tolvarn" || fail "the CSV column $column is not named"
done

# The example of the list's options, on the bundled example, as printed.
cp -r "$source/examples/forward" "$scratch/fax"
sed -n '/^ *\$ tolvarn --hold /,/the end marker/p' "$scratch/examples" | sed 's/^ *//' >"$scratch/shown"
[ -s "$scratch/shown" ] || fail "no example of --hold"
: >"$scratch/ran"
while IFS= read -r line; do
  case $line in
  '$ tolvarn '*)
    printf '%s\n' "$line" >>"$scratch/ran"
    # shellcheck disable=SC2086 # the example's words
    (cd "$scratch/fax" && "$binary" ${line#'$ tolvarn '}) 2>&1 | sed 's/^ *//' >>"$scratch/ran"
    ;;
  esac
done <"$scratch/shown"
if ! cmp -s "$scratch/shown" "$scratch/ran"; then
  fail "the example of --hold and --list prints otherwise:"
  diff "$scratch/shown" "$scratch/ran" || :
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok    the manual pages"
