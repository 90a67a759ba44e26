// The program itself on the MS-DOS host over the fake DOS: the examples'
// outcomes, and a change of the list made with DOS's functions alone.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FakeDos.h"
#include "dos/Host.h"
#include "run/Program.h"

namespace tolvarn::dos::msdos {
namespace {

using fake::FakeDos;

// The fake's current directory (function 47h) is C:\FAX\IN.
const std::string Here = "C:\\FAX\\IN\\";

std::string exampleFile(const std::string& example, const std::string& name) {
  std::ifstream in(std::string(TOLVARN_EXAMPLES) + "/" + example + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the POSIX build writes to standard output for an example, run in a
// copy of it.
std::string posixOutput(const std::string& example) {
  const std::filesystem::path copy =
      std::filesystem::temp_directory_path() / ("msdos-" + example + std::to_string(::getpid()));
  std::filesystem::remove_all(copy);
  std::filesystem::copy(std::string(TOLVARN_EXAMPLES) + "/" + example, copy);
  const std::string command = "cd '" + copy.string() + "' && '" + TOLVARN_BINARY + "' > OUT.TXT";
  static_cast<void>(std::system(command.c_str()));
  std::ifstream in(copy / "OUT.TXT", std::ios::binary);
  const std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove_all(copy);
  return output;
}

class Program : public testing::Test {
 protected:
  Program() {
    dos.addDirectory("C:\\FAX");
    dos.addDirectory("C:\\FAX\\IN");
    dos.redirectStandardOutput("C:\\OUT.TXT");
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
    return runProgram(services, host->arguments({}));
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
  EXPECT_FALSE(dos.contents(Here + "TOLVARN.LOG").empty());
  EXPECT_EQ(dos.contents("C:\\OUT.TXT"), posixOutput(row.example));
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

TEST_F(Program, HoldChangesTheListWithoutARenameOverIt) {
  useExample("forward");
  EXPECT_EQ(run(" --hold +46705550123"), 0) << dos.contents("C:\\OUT.TXT");
  const std::string list = dos.contents(Here + "NUMBERS.TXT");
  EXPECT_NE(list.find("+46705550123"), std::string::npos) << list;
  // Nothing beside the list but its lock.
  std::vector<std::string> left = dos.filesIn("C:\\FAX\\IN");
  std::erase_if(left, [](const std::string& name) { return name.ends_with(".$LK"); });
  EXPECT_EQ(left, (std::vector<std::string>{"FAXIN.LOG", "NUMBERS.TXT", "TOLVARN.CFG"}));
  // Now the fax is held.
  EXPECT_EQ(run(""), 2);
}

}  // namespace
}  // namespace tolvarn::dos::msdos
