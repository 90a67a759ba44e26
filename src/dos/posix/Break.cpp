#include "dos/posix/Break.h"

#include <signal.h>

namespace tolvarn::dos::posix {

namespace {

constexpr int BreakSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The only state a signal handler may touch: a break noted per signal.
volatile sig_atomic_t noted[3] = {0, 0, 0};
struct sigaction previous[3];
struct sigaction previousPipe;
bool installed = false;
bool pipeInstalled = false;

bool keepsInheritedIgnore(int signal) { return signal == SIGINT || signal == SIGHUP; }

void noteBreak(int signal) {
  for (int i = 0; i < 3; ++i) {
    if (BreakSignals[i] == signal) noted[i] = 1;
  }
}

}  // namespace

void installBreakSignals() {
  // A reader that went away must not end the run: the write just fails.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previousPipe);
  pipeInstalled = true;

  struct sigaction action {};
  action.sa_handler = noteBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked call returns so the break is seen
  for (int i = 0; i < 3; ++i) {
    // Set and asked in one call. An inherited ignore is set back at once,
    // and what the handler noted in between is forgotten: it never was.
    sigaction(BreakSignals[i], &action, &previous[i]);
    if (keepsInheritedIgnore(BreakSignals[i]) && previous[i].sa_handler == SIG_IGN) {
      sigaction(BreakSignals[i], &previous[i], nullptr);
      noted[i] = 0;
    }
  }
  installed = true;
}

void restoreBreakSignals() {
  if (!installed) return;
  for (int i = 0; i < 3; ++i) sigaction(BreakSignals[i], &previous[i], nullptr);
  installed = false;
}

void restorePipeSignal() {
  if (!pipeInstalled) return;
  sigaction(SIGPIPE, &previousPipe, nullptr);
  pipeInstalled = false;
}

bool takePendingBreak() {
  if (!breakPending()) return false;
  for (volatile sig_atomic_t& signal : noted) signal = 0;
  return true;
}

bool breakPending() { return noted[0] != 0 || noted[1] != 0 || noted[2] != 0; }

}  // namespace tolvarn::dos::posix
