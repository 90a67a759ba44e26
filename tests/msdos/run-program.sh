# shellcheck shell=sh
# Sourced by the rows that run one test program under DOSBox, one start:
#   run_program BUILD-DIRECTORY PROGRAM SECONDS
# runs PROGRAM.EXE from a scratch drive T: with its standard output redirected
# and leaves that output, CRs dropped, in $results, and its errorlevel in
# $level. The caller sets $here to this folder; its EXIT trap removes
# $scratch.
# shellcheck disable=SC2034,SC2154 # results and level are the caller's, as is here
run_program() {
  scratch=$(mktemp -d)
  drive=$scratch/t
  mkdir "$drive" "$scratch/c"
  cp "$1/$2.EXE" "$drive/"
  printf '@ECHO OFF\r\n%s.EXE > RESULTS.TXT\r\nCALL ERRLVL.BAT LEVEL.TXT\r\nECHO done>DONE.TXT\r\n' \
    "$2" >"$drive/RUN.BAT"
  # The program runs from T:; C: is the tests' host drive, empty.
  TOLVARN_DOSBOX_MOUNTS="c=$scratch/c" sh "$here/dosbox-run" "$drive" RUN.BAT "$3"
  results=$scratch/results
  tr -d '\r' <"$drive/RESULTS.TXT" >"$results"
  level=$(tr -d '\r\n ' <"$drive/LEVEL.TXT")
}
