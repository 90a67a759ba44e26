/*
 * Measures how long a process takes to exit after SIGTERM while it is reading a FIFO that never
 * reaches its end. timeBreakLatency lays out the directory once; oneBreak then makes a fresh FIFO,
 * starts the program, feeds it, signals it and polls for its exit, once for each run. The parent
 * holds the FIFO open throughout, so the reader sees no end of file. A failed run throws out of
 * the whole benchmark, so figures are printed only when all runs succeeded.
 */
#include "BreakLatency.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "Launch.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// The longest a run may take to end after its break before the benchmark
// calls it broken.
constexpr auto GiveUpAfter = std::chrono::seconds(10);

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Returns without waiting for the child, so the caller must reap the pid.
pid_t start(const std::string& tolvarn, const std::string& directory) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> environment = runEnvironment(directory);
  std::vector<char*> envp;
  // These pointers lead into the strings of environment, which must stay unchanged until
  // posix_spawn has returned.
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = tolvarn;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, tolvarn.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + tolvarn);
  return pid;
}

// One run: the milliseconds from the signal to the exit.
double oneBreak(const std::string& tolvarn, const std::string& directory) {
  const std::string fifo = directory + "/NUMBERS.TXT";
  // The first run finds neither file, so a failed unlink is ignored. Later runs need the old FIFO
  // gone, or mkfifo would fail because the name exists.
  unlink(fifo.c_str());
  unlink((directory + "/TOLVARN.LOG").c_str());
  if (mkfifo(fifo.c_str(), 0644) != 0) throw std::runtime_error("cannot make " + fifo);
  // Both ways, so that neither this open nor the run's waits for the other.
  const int feeder = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  if (feeder < 0) throw std::runtime_error("cannot open " + fifo);
  const pid_t pid = start(tolvarn, directory);
  const std::vector<char> nuls(64 * 1024, '\0');
  // These writes still block: a pipe holds 64 KiB by default on Linux, so the last of the 16
  // returns only after about 960 KiB have been read. That puts the signal in the middle of the
  // read.
  for (int i = 0; i < 16; ++i) {
    if (write(feeder, nuls.data(), nuls.size()) != static_cast<ssize_t>(nuls.size())) {
      throw std::runtime_error("cannot feed " + fifo);
    }
  }
  // From here on a write must not block, or a full FIFO with no reader left would keep the loop
  // below from noticing the exit.
  fcntl(feeder, F_SETFL, fcntl(feeder, F_GETFL) | O_NONBLOCK);
  const Clock::time_point signalled = Clock::now();
  kill(pid, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  // WNOHANG gives 0 while the child still runs. The loop does not sleep, so that the exit is
  // noticed with little delay.
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0) {
    if (Clock::now() - signalled > GiveUpAfter) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      close(feeder);
      throw std::runtime_error("tolvarn went on reading for 10 s after its break");
    }
    (void)write(feeder, nuls.data(), nuls.size());
  }
  const Clock::time_point exited = Clock::now();
  close(feeder);
  // A process killed by the signal itself fails WIFEXITED, so the program has to catch SIGTERM and
  // exit with 0.
  if (ended != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("a broken run did not end with exit code 0");
  }
  return std::chrono::duration<double, std::milli>(exited - signalled).count();
}

}  // namespace

void timeBreakLatency(const std::string& tolvarn, const std::string& root, int runs,
                      std::ostream& out) {
  // mkdir also fails when root exists, so each call needs a new directory.
  if (mkdir(root.c_str(), 0755) != 0) throw std::runtime_error("cannot create " + root);
  writeFile(root + "/TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n");
  writeFile(root + "/FAXIN.LOG",
            "12-23-2026,14:02:11,\"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 +46705550123 "
            "OK\"\r\n");
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(oneBreak(tolvarn, root));
  std::sort(times.begin(), times.end());
  char line[160];
  std::snprintf(line, sizeof line,
                "Break latency (SIGTERM to exit, inside an endless read of a FIFO fed NUL bytes, "
                "%d runs): median %.2f ms, largest %.2f ms\n",
                runs, times[times.size() / 2], times.back());
  out << line;
}

}  // namespace bench
