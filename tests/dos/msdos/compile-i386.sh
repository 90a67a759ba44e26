#!/bin/sh
# Compiles every file of the MS-DOS host as the DOS build does, for a 386
# without a hosted C library beneath it, warnings as errors: what the fake
# DOS's tests on this machine cannot show. Skips (77) where the compiler has
# no 32-bit target.
#   compile-i386.sh COMPILER SOURCE-TREE
set -eu
compiler=$1
tree=$2
flags="-m32 -march=i386 -std=c++20 -ffreestanding -fno-pic -fno-pie -Wall -Wextra -Werror"

probe=$(mktemp)
trap 'rm -f "$probe"' EXIT
printf '#include <string>\n' > "$probe"
# shellcheck disable=SC2086 # one word per flag
if ! "$compiler" $flags -x c++ -fsyntax-only "$probe" 2>/dev/null; then
  echo "no 32-bit target for $compiler: skipped"
  exit 77
fi

status=0
for file in "$tree"/src/dos/msdos/*.cpp; do
  # shellcheck disable=SC2086 # one word per flag
  "$compiler" $flags -fsyntax-only -I "$tree/src" -I "$tree/msdos/runtime" "$file" || status=1
done
exit "$status"
