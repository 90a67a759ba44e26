// A copy for the user to edit, in the place for temporary files, and the
// editor the user chose run on it.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "dos/posix/ErrorTable.h"
#include "dos/posix/HostAccess.h"
#include "dos/posix/WholeWrite.h"

namespace tolvarn::dos::posix {

namespace {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool isExecutable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// Whether the shell finds the command on PATH; an empty entry is the
// working directory, as the shell takes it.
bool isOnPath(const std::string& command) {
  const std::string path = environmentValue("PATH");
  if (path.empty()) return false;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t end = path.find(':', at);
    if (end == std::string::npos) end = path.size();
    const std::string directory = end == at ? "." : path.substr(at, end - at);
    if (isExecutable(directory + "/" + command)) return true;
    at = end + 1;
  }
  return false;
}

// The user's choice; without one, Debian's as crontab -e makes it (policy
// 11.4): sensible-editor where it is installed, else the system's editor,
// else vi.
std::string chosenEditor() {
  std::string editor = environmentValue("VISUAL");
  if (editor.empty()) editor = environmentValue("EDITOR");
  if (!editor.empty()) return editor;
  if (isOnPath("sensible-editor")) return "sensible-editor";
  if (isExecutable("/usr/bin/editor")) return "/usr/bin/editor";
  return "vi";
}

// While the editor runs, a break at the terminal is the editor's alone, as
// system() has it.
class BreakSignalsIgnored {
 public:
  BreakSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &interrupt_);
    ::sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~BreakSignalsIgnored() {
    ::sigaction(SIGINT, &interrupt_, nullptr);
    ::sigaction(SIGQUIT, &quit_, nullptr);
  }
  BreakSignalsIgnored(const BreakSignalsIgnored&) = delete;
  BreakSignalsIgnored& operator=(const BreakSignalsIgnored&) = delete;

  // In the child: the signals as the program found them.
  void restoreInChild() const {
    ::sigaction(SIGINT, &interrupt_, nullptr);
    ::sigaction(SIGQUIT, &quit_, nullptr);
  }

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

}  // namespace

Result<std::string> PosixHostAccess::makeEditCopy(std::span<const std::uint8_t> bytes) {
  std::string directory = environmentValue("TMPDIR");
  if (directory.empty()) directory = "/tmp";
  std::string path = directory + "/tolvarn-edit-XXXXXX";
  // Made with O_EXCL and mode 0600.
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return errorFromErrno(errno);
  Result<void> done = writeAll(fd, bytes);
  if (::close(fd) != 0 && done.ok()) done = errorFromErrno(errno);
  if (!done.ok()) {
    ::unlink(path.c_str());
    return done.error();
  }
  return path;
}

Result<void> PosixHostAccess::removeHostFile(const std::string& hostPath) {
  if (::unlink(hostPath.c_str()) != 0) return errorFromErrno(errno);
  return {};
}

Result<EditorRun> PosixHostAccess::runEditor(const std::string& hostPath) {
  EditorRun run;
  run.editor = chosenEditor();
  // Through the shell, so that the command may carry arguments of its own;
  // the path goes as an argument and is never read as shell text. The shell
  // becomes the editor, or a break would end the shell that waits for it.
  const std::string script = "exec " + run.editor + " \"$1\"";
  const BreakSignalsIgnored ignored;
  const pid_t child = ::fork();
  if (child < 0) return errorFromErrno(errno);
  if (child == 0) {
    ignored.restoreInChild();
    ::execl("/bin/sh", "sh", "-c", script.c_str(), "sh", hostPath.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return errorFromErrno(errno);
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace tolvarn::dos::posix
