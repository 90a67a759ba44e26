// The program itself on the MS-DOS host over the fake DOS: the examples'
// outcomes, and a change of the list made with DOS's functions alone.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "FakeDos.h"
#include "dos/Host.h"
#include "operator/Program.h"
#include "run/RunSequence.h"

namespace tolvarn::dos::msdos {
namespace {

using fake::FakeDos;

// The current directory, as the POSIX build's runs in a copy of an example
// see theirs: the root of drive C.
const std::string Here = "C:\\";

std::string exampleFile(const std::string& example, const std::string& name) {
  std::ifstream in(std::string(TOLVARN_EXAMPLES) + "/" + example + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Written {
  int exitCode;
  std::string output;
  std::string errors;
  std::string activityLog;
};

// Whether `text` holds at `at` digits where `shape` has '9' and its other
// characters elsewhere.
bool hasShape(const std::string& text, std::size_t at, std::string_view shape) {
  if (text.size() - at < shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = text[at + i];
    if (shape[i] == '9' ? (c < '0' || c > '9') : c != shape[i]) return false;
  }
  return true;
}

// The dates (MM-DD-YYYY) and times (HH:MM:SS) of a log's lines, which only
// the clock decides, each as one '#'.
std::string withoutDates(const std::string& text) {
  std::string masked;
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view shape = hasShape(text, at, "99-99-9999") ? "99-99-9999"
                                   : hasShape(text, at, "99:99:99") ? "99:99:99"
                                                                    : "";
    if (shape.empty()) {
      masked += text[at++];
    } else {
      masked += '#';
      at += shape.size();
    }
  }
  return masked;
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the POSIX build ends with and writes to standard output and error
// for an example, run in a copy of it.
Written posixRun(const std::string& example, const std::string& arguments,
                 const std::function<void(const std::filesystem::path&)>& prepare = {}) {
  const std::filesystem::path copy =
      std::filesystem::temp_directory_path() / ("msdos-" + example + std::to_string(::getpid()));
  std::filesystem::remove_all(copy);
  std::filesystem::copy(std::string(TOLVARN_EXAMPLES) + "/" + example, copy);
  if (prepare) prepare(copy);
  const std::string command = "cd '" + copy.string() + "' && '" + TOLVARN_BINARY + "' " +
                              arguments + " > OUT.TXT 2> ERR.TXT";
  const int status = std::system(command.c_str());
  Written written{WEXITSTATUS(status), fileText(copy / "OUT.TXT"), fileText(copy / "ERR.TXT"),
                  fileText(copy / "TOLVARN.LOG")};
  std::filesystem::remove_all(copy);
  return written;
}

class Program : public testing::Test {
 protected:
  Program() {
    dos.currentDirectory = "";
    dos.redirect(StandardOutput, "C:\\OUT.TXT");
    dos.redirect(StandardError, "C:\\ERR.TXT");
  }

  void useExample(const std::string& example) {
    for (const char* name : {"TOLVARN.CFG", "FAXIN.LOG", "NUMBERS.TXT"}) {
      const std::string bytes = exampleFile(example, name);
      if (!bytes.empty()) dos.addFile(Here + name, bytes);
    }
  }

  int run(const std::string& tail) {
    dos.setCommandTail(tail);
    std::unique_ptr<Host> host = Host::create();
    Services services = host->services();
    return exitCodeOf(runProgram(services, host->arguments({}), decideFax));
  }

  FakeDos dos;
};

struct ExampleCase {
  const char* example;
  int exitCode;
};
void PrintTo(const ExampleCase& row, std::ostream* out) { *out << row.example; }

class Examples : public Program, public testing::WithParamInterface<ExampleCase> {};

TEST_P(Examples, EndAsTheExampleSays) {
  const ExampleCase& row = GetParam();
  useExample(row.example);
  EXPECT_EQ(run(""), row.exitCode);
  const Written posix = posixRun(row.example, "");
  EXPECT_EQ(dos.contents("C:\\OUT.TXT"), posix.output);
  EXPECT_FALSE(dos.contents(Here + "TOLVARN.LOG").empty());
  EXPECT_EQ(withoutDates(dos.contents(Here + "TOLVARN.LOG")), withoutDates(posix.activityLog));
  // Its date and time are DOS's (functions 2Ah and 2Ch).
  EXPECT_NE(dos.contents(Here + "TOLVARN.LOG").find("on 12-31-1999 at 23:59:58"), std::string::npos)
      << dos.contents(Here + "TOLVARN.LOG");
  // The fax software's own log is only ever opened for reading.
  for (const fake::Call& call : dos.calls()) {
    if ((call.ax >> 8) == 0x3D && call.name.ends_with("FAXIN.LOG")) {
      EXPECT_EQ(call.ax & 0x07, 0) << std::hex << call.ax;
    }
  }
  // DOS's break checking is as the run found it.
  EXPECT_EQ(dos.breakChecking, 1);
  for (std::uint16_t ax : dos.functionsCalled()) EXPECT_NE(ax >> 8, 0x5C);
}

INSTANTIATE_TEST_SUITE_P(Runs, Examples,
                         testing::Values(ExampleCase{"forward", 1}, ExampleCase{"hold", 2},
                                         ExampleCase{"failing", 3}),
                         [](const auto& info) { return std::string(info.param.example); });

struct OptionCase {
  const char* name;
  const char* example;
  const char* arguments;
};
void PrintTo(const OptionCase& row, std::ostream* out) { *out << row.name; }

class Options : public Program, public testing::WithParamInterface<OptionCase> {};

// Options whose answers hold no host name nor date.
TEST_P(Options, AnswerAsThePosixBuildByteForByte) {
  const OptionCase& row = GetParam();
  useExample(row.example);
  const int exitCode = run(std::string(" ") + row.arguments);
  const Written posix = posixRun(row.example, row.arguments);
  EXPECT_EQ(exitCode, posix.exitCode);
  EXPECT_EQ(dos.contents("C:\\OUT.TXT"), posix.output);
  EXPECT_EQ(dos.contents("C:\\ERR.TXT"), posix.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Options,
    testing::Values(OptionCase{"List", "hold", "--list"}, OptionCase{"Help", "hold", "--help"},
                    OptionCase{"Version", "hold", "--version"},
                    OptionCase{"UnknownOption", "hold", "--bogus"},
                    OptionCase{"Release", "hold", "--release +46315550199"},
                    OptionCase{"Hold", "forward", "--hold +46705550123"},
                    OptionCase{"ListWithoutAList", "failing", "--list"}),
    [](const auto& info) { return std::string(info.param.name); });

// Read-only files, which DOSBox cannot show (it keeps no read-only
// attribute): the run ends as the POSIX build's on files without write
// permission, the read-only file kept.
struct ReadOnlyCase {
  const char* name;
  const char* file;
  const char* before;  // the file's bytes, or empty for the example's own
};
void PrintTo(const ReadOnlyCase& row, std::ostream* out) { *out << row.name; }

class ReadOnlyFiles : public Program, public testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyFiles, EndAsOnThePosixBuild) {
  const ReadOnlyCase& row = GetParam();
  useExample("forward");
  const std::string before =
      std::string(row.before).empty() ? exampleFile("forward", row.file) : std::string(row.before);
  dos.addFile(Here + row.file, before, attribute::ReadOnly | attribute::Archive);
  const int exitCode = run("");
  const Written posix = posixRun("forward", "", [&](const std::filesystem::path& copy) {
    std::ofstream(copy / row.file, std::ios::binary) << before;
    std::filesystem::permissions(copy / row.file, std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::group_read |
                                                      std::filesystem::perms::others_read);
  });
  EXPECT_EQ(posix.exitCode, 3);
  EXPECT_EQ(exitCode, posix.exitCode);
  EXPECT_EQ(dos.contents("C:\\OUT.TXT"), posix.output);
  EXPECT_EQ(withoutDates(dos.contents(Here + "TOLVARN.LOG")), withoutDates(posix.activityLog));
  EXPECT_EQ(dos.contents(Here + row.file), before);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReadOnlyFiles,
    testing::Values(ReadOnlyCase{"FaxLogIsDecidedButKept", "FAXIN.LOG", ""},
                    ReadOnlyCase{"ActivityLogIsRefusedAtItsOpen", "TOLVARN.LOG",
                                 "Fax received at 09:26:53 on 03-14-1995 from X was forwarded\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Program, HoldChangesTheListWithoutARenameOverIt) {
  useExample("forward");
  EXPECT_EQ(run(" --hold +46705550123"), 0) << dos.contents("C:\\OUT.TXT");
  const std::string list = dos.contents(Here + "NUMBERS.TXT");
  EXPECT_NE(list.find("+46705550123"), std::string::npos) << list;
  // Nothing beside the list but its lock.
  std::vector<std::string> left = dos.filesIn("C:");
  std::erase_if(left, [](const std::string& name) { return name.ends_with(".$LK"); });
  EXPECT_EQ(left, (std::vector<std::string>{"ERR.TXT", "FAXIN.LOG", "NUMBERS.TXT", "OUT.TXT",
                                            "TOLVARN.CFG"}));
  // Now the fax is held.
  EXPECT_EQ(run(""), 2);
}

}  // namespace
}  // namespace tolvarn::dos::msdos
