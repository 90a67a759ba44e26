#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvarn::test {

// One cell of a pane as tmux keeps it.
struct PaneCell {
  std::string glyph = " ";  // UTF-8
  int foreground = 39;      // the SGR parameter: 30-37, 90-97, or 39 for the default
  int background = 49;      // 40-47, 100-107, or 49 for the default
  bool blink = false;
};

// A tmux server of its own (a private socket) holding one pane that runs sh
// with the prompt "$ ", for reading back what programs draw on a real
// terminal. The server goes with the object.
class TmuxPane {
 public:
  // Whether tmux can be run at all.
  static bool available();

  TmuxPane(int columns, int rows, const std::string& directory);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool started() const { return started_; }

  // Types the command line into the shell, presses Enter and waits until the
  // command has ended; false when it does not end within the timeout. The
  // pane may still be catching up with the last output: see waitUntil.
  bool run(const std::string& commandLine,
           std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The two halves of run, for a command that waits for the keyboard.
  bool begin(const std::string& commandLine);
  bool finish(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Presses one key (a tmux key name such as "x" or "Enter").
  bool press(const std::string& key);

  // The pane's lines (all of them), each without its trailing blanks.
  std::vector<std::string> lines() const;
  // The pane's cells, every line as wide as the pane.
  std::vector<std::vector<PaneCell>> cells() const;
  // The cursor, line and column counted from 1.
  int cursorLine() const;
  int cursorColumn() const;

  // Polls the pane until `done` holds; false when it does not in time.
  bool waitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  // The lines joined for a failure message.
  std::string dump() const;

 private:
  // Runs one tmux command on this server; its standard output, or nullopt
  // when it fails or does not end in time.
  std::optional<std::string> tmux(
      const std::vector<std::string>& arguments,
      std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  std::string socket_;
  int columns_;
  int rows_;
  bool started_ = false;
  int commands_ = 0;
};

}  // namespace tolvarn::test
