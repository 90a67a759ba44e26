/*
 * Starts a program as a child process in a given directory and environment, and gathers its
 * standard output and exit code. The constructor spawns the child and keeps its pid and the read
 * end of a pipe; finish() drains that pipe, reaps the child and sets finished_, so the destructor
 * does not kill and reap it again. runProgram goes through both steps at once, while a holder of a
 * StartedProgram can signal it or ask whether it sleeps in between.
 */
#include "support/RunBinary.h"

#include <csignal>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tolvarn::test {

StartedProgram::StartedProgram(const std::vector<std::string>& arguments,
                               const std::string& directory,
                               const std::map<std::string, std::string>& environment) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    // A variable given replaces the inherited one: getenv finds the first.
    const bool given = environment.contains(std::string(variable.substr(0, variable.find('='))));
    // Inherited TOLVARN_ variables are dropped, so the child sees only those the caller passes in
    // `environment`.
    if (!variable.starts_with("TOLVARN_") && !given) variables.emplace_back(variable);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  // Pointers are taken only once `variables` is complete: growing it could move the strings and
  // leave the pointers dangling.
  std::vector<char*> envp;
  for (auto& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  std::vector<std::string> words = arguments;
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 makes as its
  // standard output stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  const int failed = posix_spawnp(&pid_, words.front().c_str(), &actions, nullptr, argv.data(),
                                  envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, the read loop in finish() would never meet the end of
  // output.
  close(pipeFds[1]);
  if (failed != 0) {
    // A constructor that throws gets no destructor call, so the read end is closed here.
    close(pipeFds[0]);
    throw std::runtime_error("cannot start " + words.front());
  }
  output_ = pipeFds[0];
}

StartedProgram::~StartedProgram() {
  if (finished_) return;
  // Killed first, since finish() reads until the output ends and would otherwise wait for a
  // program still running.
  kill(pid_, SIGKILL);
  finish();
}

void StartedProgram::signal(int number) const { kill(pid_, number); }

// Reads to the end before waiting: a child blocked on a full pipe would never exit. Death by a
// signal leaves exitCode as BinaryRun initialises it.
BinaryRun StartedProgram::finish() {
  BinaryRun run;
  char chunk[4096];
  ssize_t n;
  while ((n = read(output_, chunk, sizeof chunk)) > 0) run.output.append(chunk, n);
  close(output_);
  int status = 0;
  waitpid(pid_, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  finished_ = true;
  return run;
}

BinaryRun runProgram(const std::vector<std::string>& argv, const std::string& directory,
                     const std::map<std::string, std::string>& environment) {
  return StartedProgram(argv, directory, environment).finish();
}

std::string tolvarnBinary() { return TOLVARN_BINARY; }

BinaryRun runTolvarn(const std::string& directory,
                     const std::map<std::string, std::string>& environment) {
  return runProgram({tolvarnBinary()}, directory, environment);
}

bool StartedProgram::blocked() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The name in parentheses may itself hold blanks or ")", so the last ")" counts: in "42 (a) b) S
  // 1" the state is the S two characters after it. An unreadable file gives an empty line, hence
  // false.
  const auto close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'S';
}

}  // namespace tolvarn::test
