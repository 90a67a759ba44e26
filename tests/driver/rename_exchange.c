/* Swaps two names in place, atomically and over and over, as an attacker
 * racing a run would: renameat2 with RENAME_EXCHANGE, which coreutils
 * cannot do. Runs until it is killed.
 *
 *   rename_exchange FIRST SECOND
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: rename_exchange FIRST SECOND\n", stderr);
    return 2;
  }
  /* The first exchange must work: otherwise the race is not run at all. */
  if (syscall(SYS_renameat2, AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) != 0) {
    perror("rename_exchange");
    return 1;
  }
  for (;;) syscall(SYS_renameat2, AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE);
}
