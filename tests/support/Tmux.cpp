/*
 * Drives a shell inside a private tmux server by running the tmux client as a child process and
 * reading back what it prints. The constructor starts the server and waits for the prompt; after
 * that, requests pass through tmux(), which adds the socket name and turns a failed or late
 * command into nullopt. Typed commands end by signalling a numbered channel, so begin must come
 * before the finish that waits on the same number. Screen reads are snapshots taken at the moment
 * of the call, which is why waitUntil polls them.
 */
#include "support/Tmux.h"

#include <cerrno>
#include <csignal>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tolvarn::test {

namespace {

using Clock = std::chrono::steady_clock;

struct ProcessResult {
  bool ended = false;  // exited by itself within the time
  // Stays -1 when the pipe or the spawn fails, or when the program is killed, so a comparison with
  // 0 covers those cases too.
  int exitCode = -1;
  std::string output;
};

// Runs a program found on PATH with no standard input, collecting its
// standard output; it is killed when it outlives the timeout.
ProcessResult runProcess(const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout) {
  ProcessResult result;
  int ends[2];
  if (pipe(ends) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The file actions run in the child in the order added: the write end must become standard
  // output before both pipe ends are closed.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  posix_spawn_file_actions_addclose(&actions, ends[1]);
  std::vector<char*> argv;
  // argv needs writable pointers, so they point into these copies, which must stay alive and
  // unresized until the spawn has returned.
  std::vector<std::string> copies = arguments;
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up its write end, or read would never report the end of the output once the
  // child has gone.
  close(ends[1]);
  if (failed != 0) {
    close(ends[0]);
    return result;
  }

  // The deadline is fixed once, so a program that keeps printing gains no extra time.
  const auto deadline = Clock::now() + timeout;
  bool timedOut = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd ready{ends[0], POLLIN, 0};
    const int n = poll(&ready, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    // A poll that ran out of time returns 0 and goes back to the top, where the deadline check
    // sets timedOut.
    if (n <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(ends[0], chunk, sizeof chunk);
    if (got <= 0) break;
    result.output.append(chunk, static_cast<std::size_t>(got));
  }
  close(ends[0]);
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  // A killed child is waited for as well, so it does not stay behind as a zombie.
  waitpid(pid, &status, 0);
  result.ended = !timedOut && WIFEXITED(status);
  if (result.ended) result.exitCode = WEXITSTATUS(status);
  return result;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

// The length of the UTF-8 sequence that starts with `lead`.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// What a select graphic rendition sequence does to the pen.
void applyRendition(const std::string& parameters, PaneCell& pen) {
  std::vector<int> values;
  std::istringstream stream(parameters);
  std::string value;
  while (std::getline(stream, value, ';')) values.push_back(value.empty() ? 0 : std::stoi(value));
  // An empty parameter string, as in ESC[m, means 0 and resets the pen.
  if (values.empty()) values.push_back(0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0) {
      pen = PaneCell{};
    } else if (v == 5) {
      pen.blink = true;
    } else if (v == 25) {
      pen.blink = false;
    } else if ((v >= 30 && v <= 37) || v == 39 || (v >= 90 && v <= 97)) {
      pen.foreground = v;
    } else if ((v >= 40 && v <= 47) || v == 49 || (v >= 100 && v <= 107)) {
      pen.background = v;
    } else if (v == 38 || v == 48) {
      // Steps over the colour's own arguments so they are not read as renditions. In 38;5;25 the
      // skip is 2 and lands on the 25, which the loop's increment then passes instead of turning
      // blink off; 38;2;r;g;b needs 4.
      i += (i + 1 < values.size() && values[i + 1] == 5) ? 2 : 4;  // extended colours
    }
  }
}

// Together with the process id this gives each pane of the process its own socket name.
int panes = 0;

}  // namespace

bool TmuxPane::available() {
  return runProcess({"tmux", "-V"}, std::chrono::seconds(5)).exitCode == 0;
}

TmuxPane::TmuxPane(int columns, int rows, const std::string& directory)
    : socket_("tolvarn-" + std::to_string(getpid()) + "-" + std::to_string(panes++)),
      columns_(columns),
      rows_(rows) {
  // No user configuration, no status line, and a shell whose prompt is known
  // and which does not pass NO_COLOR on unless a command line sets it.
  started_ = tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(columns), "-y",
                   std::to_string(rows), "-c", directory,
                   "env -u NO_COLOR -u ENV PS1='$ ' sh", ";", "set", "-g", "status", "off"})
                 .has_value();
  // The prompt is "$ ", but lines() strips trailing blanks, so a ready shell shows as "$".
  started_ = started_ && waitUntil([this] { return lines().front() == "$"; });
}

TmuxPane::~TmuxPane() { (void)tmux({"kill-server"}); }

bool TmuxPane::run(const std::string& commandLine, std::chrono::milliseconds timeout) {
  return begin(commandLine) && finish(timeout);
}

bool TmuxPane::begin(const std::string& commandLine) {
  // finish waits on the latest number only: after two begins, it waits for done-2.
  const std::string channel = "done-" + std::to_string(++commands_);
  // The -l flag types the text literally, so a command line that spells a key name is not taken as
  // that key; Enter follows separately as a real key. The signal comes after a semicolon and so is
  // sent whatever the command's exit status.
  if (!tmux({"send-keys", "-l", commandLine + "; tmux wait-for -S " + channel})) return false;
  return tmux({"send-keys", "Enter"}).has_value();
}

bool TmuxPane::finish(std::chrono::milliseconds timeout) {
  // tmux remembers a signal sent before anyone waits, so a command that ended early does not leave
  // this hanging.
  return tmux({"wait-for", "done-" + std::to_string(commands_)}, timeout).has_value();
}

bool TmuxPane::press(const std::string& key) { return tmux({"send-keys", key}).has_value(); }

std::vector<std::string> TmuxPane::lines() const {
  std::vector<std::string> lines = splitLines(tmux({"capture-pane", "-p"}).value_or(""));
  // Makes the count equal to the pane's height even when the capture failed, so front() in the
  // constructor has a line to read.
  lines.resize(static_cast<std::size_t>(rows_));
  // On a blank line the search gives npos, and npos + 1 wraps to 0, which erases the whole line.
  for (auto& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

std::vector<std::vector<PaneCell>> TmuxPane::cells() const {
  std::vector<std::vector<PaneCell>> grid;
  // tmux sends a rendition only where it changes, so it carries over lines.
  PaneCell pen;
  for (const std::string& line : splitLines(tmux({"capture-pane", "-p", "-e"}).value_or(""))) {
    std::vector<PaneCell> row;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) ++end;
        if (end < line.size() && line[end] == 'm') {
          applyRendition(line.substr(i + 2, end - i - 2), pen);
        }
        // Other control sequences are skipped without effect; an unfinished one puts i past the
        // end and closes the row.
        i = end + 1;
        continue;
      }
      const std::size_t length = sequenceLength(static_cast<unsigned char>(line[i]));
      PaneCell cell = pen;
      cell.glyph = line.substr(i, length);
      row.push_back(cell);
      i += length;
    }
    // Short rows are filled with default cells, a blank in 39 on 49, and not with the current pen.
    row.resize(static_cast<std::size_t>(columns_));
    grid.push_back(row);
  }
  const std::vector<PaneCell> blankRow(static_cast<std::size_t>(columns_));
  grid.resize(static_cast<std::size_t>(rows_), blankRow);
  return grid;
}

int TmuxPane::cursorLine() const {
  // tmux counts from 0. When the query fails, "-1" becomes 0, which is no valid line.
  return std::stoi(tmux({"display-message", "-p", "#{cursor_y}"}).value_or("-1")) + 1;
}

int TmuxPane::cursorColumn() const {
  return std::stoi(tmux({"display-message", "-p", "#{cursor_x}"}).value_or("-1")) + 1;
}

bool TmuxPane::waitUntil(const std::function<bool()>& done,
                         std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The condition is tested before the clock, so it is tried at least once even with a timeout
    // of zero.
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string TmuxPane::dump() const {
  std::string text;
  int number = 0;
  for (const auto& line : lines()) text += std::to_string(++number) + "|" + line + "\n";
  return text;
}

std::optional<std::string> TmuxPane::tmux(const std::vector<std::string>& arguments,
                                          std::chrono::milliseconds timeout) const {
  std::vector<std::string> command = {"tmux", "-L", socket_};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ProcessResult result = runProcess(command, timeout);
  if (!result.ended || result.exitCode != 0) return std::nullopt;
  return result.output;
}

}  // namespace tolvarn::test
