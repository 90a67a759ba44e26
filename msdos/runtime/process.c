// The C library's ends of a process, and the few globals libstdc++ expects.

#include <stddef.h>

#include "dosrt.h"

enum { EXIT_HANDLERS = 32 };

struct exit_handler {
  void (*function)(void*);
  void* argument;
};

static struct exit_handler exit_handlers[EXIT_HANDLERS];
static int exit_handler_count;

// Static destructors; a program with more than the table holds loses the
// surplus ones' destructors at exit, nothing else.
int __cxa_atexit(void (*function)(void*), void* argument, void* dso) {
  (void)dso;
  if (exit_handler_count == EXIT_HANDLERS) return -1;
  exit_handlers[exit_handler_count].function = function;
  exit_handlers[exit_handler_count].argument = argument;
  ++exit_handler_count;
  return 0;
}

int atexit(void (*function)(void)) {
  return __cxa_atexit((void (*)(void*))(void*)function, NULL, NULL);
}

void* __dso_handle = &__dso_handle;
// One thread: libstdc++'s reference counts need no locked instructions.
char __libc_single_threaded = 1;

__attribute__((noreturn)) void exit(int code) {
  while (exit_handler_count > 0) {
    --exit_handler_count;
    exit_handlers[exit_handler_count].function(exit_handlers[exit_handler_count].argument);
  }
  dosrt_exit(code);
}

__attribute__((noreturn)) void _Exit(int code) { dosrt_exit(code); }

// An abort is a fatal stop: errorlevel 255, the machine restored.
__attribute__((noreturn)) void abort(void) { dosrt_exit(255); }

// No message catalogues on DOS: libstdc++'s texts as they are.
char* gettext(const char* message) { return (char*)message; }
