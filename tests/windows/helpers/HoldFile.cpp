// Another program holding a file, for the tests that run tolvarn.exe beside
// it: opens a file in a Win32 sharing mode, writes "held" to standard
// output once it holds it, and closes it after a while.
// Usage: holdfile NAME read|write|append none|read|all MILLISECONDS
//   the third argument is what the open shares: nothing, reading, or both
//   reading and writing.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: holdfile NAME read|write|append none|read|all MILLISECONDS\n");
    return 2;
  }
  DWORD access = GENERIC_READ;
  if (std::strcmp(argv[2], "write") == 0) access = GENERIC_WRITE;
  if (std::strcmp(argv[2], "append") == 0) access = GENERIC_READ | GENERIC_WRITE;
  DWORD share = 0;
  if (std::strcmp(argv[3], "read") == 0) share = FILE_SHARE_READ;
  if (std::strcmp(argv[3], "all") == 0) share = FILE_SHARE_READ | FILE_SHARE_WRITE;

  HANDLE file = CreateFileA(argv[1], access, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "holdfile: cannot open %s: error %lu\n", argv[1], GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::atol(argv[4])));
  CloseHandle(file);
  return 0;
}
