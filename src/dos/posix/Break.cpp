#include "dos/posix/Break.h"

#include <signal.h>

namespace tolvarn::dos::posix {

namespace {

constexpr int BreakSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The only state a signal handler may touch.
volatile sig_atomic_t pendingBreak = 0;
struct sigaction previous[3];
struct sigaction previousPipe;
bool installed = false;
bool pipeInstalled = false;

bool keepsInheritedIgnore(int signal) { return signal == SIGINT || signal == SIGHUP; }

void noteBreak(int) { pendingBreak = 1; }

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
    if (!keepsInheritedIgnore(BreakSignals[i])) {
      sigaction(BreakSignals[i], &action, &previous[i]);
      continue;
    }
    // Asked first: a hang-up in between must not count as a break.
    sigaction(BreakSignals[i], nullptr, &previous[i]);
    if (previous[i].sa_handler == SIG_IGN) continue;
    sigaction(BreakSignals[i], &action, nullptr);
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
  if (!pendingBreak) return false;
  pendingBreak = 0;
  return true;
}

bool breakPending() { return pendingBreak != 0; }

}  // namespace tolvarn::dos::posix
