#pragma once

#include <string>

#include "dos/Services.h"
#include "support/Forwarding.h"

namespace tolvarn::test {

// Standard input, output and error as a test wants them: captured, and the
// console or not.
class StandardHandles : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  bool inputIsConsole = false;
  bool outputIsConsole = false;
  bool errorIsConsole = false;
  std::string standardOutput;
  std::string standardError;

  // Captured writes accept every byte and report the full size, so a run never sees a short write
  // or an error on these two handles.
  dos::Result<std::size_t> write(dos::Handle handle,
                                 std::span<const std::uint8_t> bytes) override {
    if (handle == dos::StandardOutput) {
      standardOutput.append(bytes.begin(), bytes.end());
    } else if (handle == dos::StandardError) {
      standardError.append(bytes.begin(), bytes.end());
    } else {
      return inner_.write(handle, bytes);
    }
    return bytes.size();
  }
  dos::Result<dos::DeviceInfo> deviceInfo(dos::Handle handle) override {
    if (handle == dos::StandardInput) return console(inputIsConsole);
    if (handle == dos::StandardOutput) return console(outputIsConsole);
    if (handle == dos::StandardError) return console(errorIsConsole);
    return inner_.deviceInfo(handle);
  }

 private:
  // One answer sets all three flags alike: a handle is either a character device that is console
  // input and output, or none of these.
  static dos::DeviceInfo console(bool yes) {
    dos::DeviceInfo info;
    info.characterDevice = yes;
    info.consoleInput = yes;
    info.consoleOutput = yes;
    return info;
  }
};

// Ctrl+Break pressed before the n-th operation boundary (0: never).
class ScriptedKeyboard : public dos::Keyboard {
 public:
  int breakAtCheck = 0;
  int checks = 0;
  int keysWaited = 0;
  int flushes = 0;

  void flush() override { ++flushes; }
  void waitKey() override { ++keysWaited; }
  // Counting comes before comparing, so the first check is number 1 and 0 never matches. With
  // breakAtCheck at 3 the answers are false, false, true, then false again: the break is delivered
  // once.
  bool takeBreak() override { return ++checks == breakAtCheck; }
};

// Takeovers and returns are counted separately, so a test can check that they balance.
class ReportedVersion : public dos::Process {
 public:
  dos::Version version_{5, 0};
  int takenOver = 0;
  int givenBack = 0;
  bool breakKeptNoted = false;

  dos::Version version() override { return version_; }
  void takeOver() override { ++takenOver; }
  void giveBack() override { ++givenBack; }
  void keepBreakNoted() override { breakKeptNoted = true; }
};

// A display that draws nothing.
class NoDisplay : public dos::Console {
 public:
  dos::ScreenSize size() override { return {}; }
  void cursor(int& line, int& column) override { line = column = 1; }
  void putCells(int, int, std::string_view, std::uint8_t) override {}
  void clearLines(int, int, std::uint8_t) override {}
  void scrollUp(int, int, std::uint8_t) override {}
  void moveCursor(int, int) override {}
  void setBorderBlack() override {}
  void flush() override {}
};

}  // namespace tolvarn::test
