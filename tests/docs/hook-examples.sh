#!/bin/sh
# Runs the hook examples of the README and of the manual page under /bin/sh,
# with the built program, on the bundled examples and on a directory that is
# not there, and checks that each fails safe: it forwards on 1 only, keeps
# the fax on 2 only, reports every other outcome, and stops when its cd
# fails.
#   hook-examples.sh TOLVARN-BINARY SOURCE-DIR
set -eu
binary=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The site's commands the examples name, each recording its call.
mkdir "$scratch/bin"
for command in forward-fax notify-admin forward-the-fax report-failure; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$command" "$scratch" >"$scratch/bin/$command"
  chmod +x "$scratch/bin/$command"
done
ln -s "$binary" "$scratch/bin/tolvarn"

# The first shell script in the README, and the one in the rendered manual page.
sed -n '/^#!\/bin\/sh$/,/^esac$/p' "$source/README.md" >"$scratch/readme-hook"
MANWIDTH=200 man -l "$source/docs/tolvarn.1" 2>/dev/null | col -bx |
  sed -n "/^ *#!\/bin\/sh$/,/^ *esac$/p" | sed "s/^ *//" >"$scratch/manual-hook"

failures=0
# One case: the example run against a directory holding a bundled example
# (or none), its exit status when it stops early, and the calls it makes.
case_of() { # hook example-or-"missing" expected-calls
  rm -rf "$scratch/dir" "$scratch/calls"
  touch "$scratch/calls"
  if [ "$2" != missing ]; then cp -r "$source/examples/$2" "$scratch/dir"; fi
  dir=$(sed -n 's/^cd \([^ ]*\) .*/\1/p' "$scratch/$1" | head -n 1)
  sed "s|^cd $dir |cd $scratch/dir |" "$scratch/$1" >"$scratch/hook"
  code=0
  PATH="$scratch/bin:$PATH" /bin/sh "$scratch/hook" </dev/null >/dev/null 2>&1 || code=$?
  calls=$(cut -d' ' -f1 "$scratch/calls" | tr '\n' ' ')
  if [ "$2" = missing ] && [ "$code" -eq 0 ]; then
    echo "FAIL  $1, $2: went on after its cd failed"
    failures=$((failures + 1))
  elif [ "$calls" != "$3" ]; then
    echo "FAIL  $1, $2: calls '$calls', expected '$3'"
    failures=$((failures + 1))
  else
    echo "ok    $1, $2: '$calls'"
  fi
}

for hook in readme-hook manual-hook; do
  [ -s "$scratch/$hook" ] || { echo "FAIL  no hook example found for $hook"; exit 1; }
  case $hook in
    readme-hook) forward=forward-fax report=notify-admin ;;
    manual-hook) forward=forward-the-fax report=report-failure ;;
  esac
  case_of "$hook" forward "$forward "
  case_of "$hook" hold ""
  case_of "$hook" failing "$report "
  case_of "$hook" missing ""
done
[ "$failures" -eq 0 ]
