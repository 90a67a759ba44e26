/*
 * Starts processes with fork and exec, and collects their exit codes, CPU time and peak memory
 * with wait4. runOne and runTogether prepare the pointer arrays before the clock starts, then go
 * through start and reap; runTogether also holds its children at a pipe so that they begin
 * together. A child that fails before its exec ends with 127, which reaches the caller as an
 * ordinary exit code. The remaining functions build environments and search PATH.
 */
#include "Launch.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

extern char** environ;

namespace bench {

namespace {

// The NULL-ended pointer array that execve takes, prepared before the fork.
class CStrings {
 public:
  // Only the pointers are stored, so the strings must outlive this object and stay unchanged. The
  // cast is for execve's signature; execve does not write to them.
  explicit CStrings(const std::vector<std::string>& strings) {
    for (const std::string& s : strings) pointers_.push_back(const_cast<char*>(s.c_str()));
    pointers_.push_back(nullptr);
  }
  char** data() { return pointers_.data(); }

 private:
  std::vector<char*> pointers_;
};

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double milliseconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

[[noreturn]] void childFailure(const char* what, const char* name) {
  const std::string message =
      std::string("bench: ") + what + " " + name + ": " + std::strerror(errno) + "\n";
  (void)!write(STDERR_FILENO, message.data(), message.size());
  // _exit, unlike exit, does not flush the stdio buffers copied from the parent or run its exit
  // handlers.
  _exit(127);
}

// A pipe that nothing is written to: closing its write end lets every
// process waiting on the read end go at once.
struct Gate {
  int readEnd = -1;
  int writeEnd = -1;
};

// Forks a process that waits at the gate, when there is one, then runs the
// command in directory.
pid_t start(const Command& command, CStrings& arguments, CStrings& environment,
            const std::string& directory, const Gate& gate) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid > 0) return pid;

  if (gate.readEnd >= 0) {
    // The child's own copy of the write end would otherwise keep the pipe open, and the read below
    // would never end.
    close(gate.writeEnd);
    char byte;
    while (read(gate.readEnd, &byte, 1) < 0 && errno == EINTR) {
    }
    close(gate.readEnd);
  }
  if (command.account) {
    const gid_t group = command.account->gid;
    // The groups must be set before the user: after setuid to an ordinary account the process may
    // no longer change them.
    if (setgroups(1, &group) != 0 || setgid(group) != 0 || setuid(command.account->uid) != 0) {
      childFailure("cannot become the account of", command.arguments[0].c_str());
    }
  }
  if (chdir(directory.c_str()) != 0) childFailure("cannot enter", directory.c_str());
  const int null = open("/dev/null", O_RDWR);
  if (null < 0) childFailure("cannot open", "/dev/null");
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  // If the driver was started with a standard descriptor closed, null may itself be one of 0 to 2
  // and has to stay open.
  if (null > STDERR_FILENO) close(null);
  execvpe(command.arguments[0].c_str(), arguments.data(), environment.data());
  childFailure("cannot run", command.arguments[0].c_str());
}

// An exit with 3 gives 3; a death by SIGTERM gives -15, so the two cannot be confused.
int exitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -WTERMSIG(status);
}

// Waits for pid and adds its resource use to usage.
int reap(pid_t pid, Usage& usage) {
  int status = 0;
  rusage resources{};
  while (wait4(pid, &status, 0, &resources) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
  }
  // CPU time adds up over calls with the same usage, while the peak keeps the largest single
  // value.
  usage.cpuMs += milliseconds(resources.ru_utime) + milliseconds(resources.ru_stime);
  if (resources.ru_maxrss > usage.peakRssKiB) usage.peakRssKiB = resources.ru_maxrss;
  return exitCode(status);
}

}  // namespace

Outcome runOne(const Command& command, const std::string& directory) {
  CStrings arguments(command.arguments);
  CStrings environment(command.environment);
  Outcome outcome;
  const double begin = now();
  const pid_t pid = start(command, arguments, environment, directory, Gate{});
  outcome.exitCodes.push_back(reap(pid, outcome.usage));
  outcome.usage.wallMs = now() - begin;
  return outcome;
}

Outcome runTogether(const Command& command, const std::vector<std::string>& directories) {
  CStrings arguments(command.arguments);
  CStrings environment(command.environment);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  const Gate gate{ends[0], ends[1]};
  std::vector<pid_t> pids;
  for (const std::string& directory : directories) {
    pids.push_back(start(command, arguments, environment, directory, gate));
  }
  close(gate.readEnd);
  Outcome outcome;
  // The forks are over by now, so the wall time runs from the opening of the gate to the last
  // exit.
  const double begin = now();
  close(gate.writeEnd);
  // Reaped in start order, so that exitCodes[i] belongs to directories[i] whichever process ends
  // first.
  for (pid_t pid : pids) outcome.exitCodes.push_back(reap(pid, outcome.usage));
  outcome.usage.wallMs = now() - begin;
  return outcome;
}

std::vector<std::string> environmentWithout(const std::vector<std::string>& prefixes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    bool dropped = false;
    // A prefix ending in "=" drops exactly one variable; one without it drops a whole family of
    // names.
    for (const std::string& prefix : prefixes) dropped = dropped || variable.starts_with(prefix);
    if (!dropped) environment.push_back(variable);
  }
  return environment;
}

std::vector<std::string> runEnvironment(const std::string& driveRoot) {
  std::vector<std::string> environment = environmentWithout({"NO_COLOR=", "TOLVARN_DRIVE_"});
  environment.push_back("NO_COLOR=1");
  environment.push_back("TOLVARN_DRIVE_C=" + driveRoot);
  return environment;
}

bool onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string directories = path;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = directories.find(':', begin);
    // For the last entry end is npos, and the huge count makes substr run to the end of the
    // string. An empty entry means the current directory: "/a::/b" is searched as /a, "." and /b.
    const std::string directory = directories.substr(begin, end - begin);
    const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
    begin = end + 1;
  }
}

}  // namespace bench
