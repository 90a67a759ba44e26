// Whole runs of the built program, as a fax server's hook runs it: in a
// directory of its own, standard output redirected, no standard input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "support/Raised.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

using ::testing::MatchesRegex;

// Regular-expression pieces for what varies from run to run.
const std::string Date = "[01][0-9]-[0-3][0-9]-[0-9]{4}";
const std::string Time = "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]";
const std::string Header =
    "\\*\\*\\*\\* TOLVARN LOG Created on " + Date + " at " + Time + " \\*\\*\\*\\*\r\n \r\n";

std::string entry(const std::string& sender, bool forwarded) {
  return "Fax received at " + Time + " on " + Date + " from " + sender +
         (forwarded ? " was forwarded" : " was not forwarded") + "\r\n";
}

// Shown lines as they reach redirected standard output.
std::string lines(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& text : texts) out += regexQuote(text) + "\r\n";
  return out;
}

const std::string Banner = "TOLVARN V1\\.00 beta\r\n[^\r\n]{1,79}\r\n";
const std::string NoMatchReport =
    lines({"NO MATCH DETECTED", " "}) + Banner + lines({" ", "EXITING WITH ERRORLEVEL 1"});
const std::string MatchReport =
    lines({"MATCH DETECTED", " "}) + Banner + lines({" ", "EXITING WITH ERRORLEVEL 2"});

const std::string NotFound = "File Not Found ERROR.....Check configuration file";
const std::string FaxHint = "Check path and file name of your FAXIN log";
const std::string ListHint = "Check path and file name of number data file";
const std::string ExitThree = "EXITING WITH ERRORLEVEL 3";

// A fax reception log whose record carries `sender` in columns 46 to 57 of
// its third item.
std::string faxLog(const std::string& sender) {
  return "12-23-2026,14:02:11,\"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 " + sender +
         " OK\"\r\n";
}

const std::string Sender = "+46705550123";
const std::string Listed = "+46315550199";
const std::string NumberList = "+46087654321\r\n" + Listed + "\r\nEOF\r\n";
const std::string Config = "FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n";

struct Scenario {
  const char* name;
  // relative path -> bytes; a path ending in "/" makes a directory, and the
  // bytes "<socket>" make a socket there
  std::map<std::string, std::string> files;
  std::vector<std::string> readOnly;
  std::string workIn;                              // where the run starts, relative
  std::map<std::string, std::string> environment;  // "$" stands for the scratch directory
  int exitCode;
  std::string output;   // regular expression
  std::string logName;  // where the activity log lies, relative; "" when none is expected
  std::string log;      // regular expression
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

std::vector<Scenario> scenarios() {
  const std::map<std::string, std::string> forward = {
      {"TOLVARN.CFG", Config}, {"FAXIN.LOG", faxLog(Sender)}, {"NUMBERS.TXT", NumberList}};
  auto with = [](std::map<std::string, std::string> files,
                 std::map<std::string, std::string> changes) {
    for (auto& [name, bytes] : changes) {
      if (bytes == "<none>") {
        files.erase(name);
      } else {
        files[name] = bytes;
      }
    }
    return files;
  };
  const std::string ten = "Fax received at 09:26:53 on 03-14-1995 from X was forwarded\r\n";

  return {
      {"NoMatchCreatesTheLog",
       forward,
       {},
       "",
       {},
       1,
       NoMatchReport,
       "TOLVARN.LOG",
       Header + entry(regexQuote(Sender), true),
       {"NUMBERS.TXT", "TOLVARN.CFG"},
       {"FAXIN.LOG"}},
      {"MatchAppendsToAnExistingLog",
       with(forward, {{"FAXIN.LOG", faxLog(Listed)}, {"TOLVARN.LOG", ten}}),
       {},
       "",
       {},
       2,
       MatchReport,
       "TOLVARN.LOG",
       regexQuote(ten) + entry(regexQuote(Listed), false),
       {},
       {"FAXIN.LOG"}},
      {"AnEmptyLogGetsNoHeader",
       with(forward, {{"TOLVARN.LOG", ""}}),
       {},
       "",
       {},
       1,
       NoMatchReport,
       "TOLVARN.LOG",
       entry(regexQuote(Sender), true),
       {},
       {"FAXIN.LOG"}},
      {"LogEndingInCtrlZIsContinuedThere",
       with(forward, {{"TOLVARN.LOG", ten + "\x1a"}}),
       {},
       "",
       {},
       1,
       NoMatchReport,
       "TOLVARN.LOG",
       regexQuote(ten) + entry(regexQuote(Sender), true),
       {},
       {"FAXIN.LOG"}},
      {"NoFaxReceived",
       with(forward, {{"FAXIN.LOG", "<none>"}, {"TOLVARN.LOG", ten}}),
       {},
       "",
       {},
       3,
       lines({NotFound, " ", FaxHint, " ", ExitThree}),
       "TOLVARN.LOG",
       regexQuote(ten) + lines({NotFound, FaxHint}),
       {"NUMBERS.TXT"},
       {}},
      {"NoConfigurationInAnEmptyDirectory",
       {},
       {},
       "",
       {},
       3,
       lines({NotFound, " ", FaxHint, ListHint, " ", ExitThree}),
       "",
       "",
       {},
       {}},
      {"NoConfigurationBesideAnotherFile",
       {{"README.TXT", "hello\r\n"}},
       {},
       "",
       {},
       3,
       lines({NotFound, " ", " ", ExitThree}),
       "",
       "",
       {"README.TXT"},
       {}},
      {"NoFaxLogAndNoNumberList",
       with(forward, {{"FAXIN.LOG", "<none>"}, {"NUMBERS.TXT", "<none>"}}),
       {},
       "",
       {},
       3,
       lines({NotFound, " ", FaxHint, ListHint, " ", ExitThree}),
       "TOLVARN.LOG",
       Header + lines({NotFound, FaxHint, ListHint}),
       {},
       {}},
      {"NoNumberList",
       with(forward, {{"NUMBERS.TXT", "<none>"}}),
       {},
       "",
       {},
       3,
       lines({NotFound, " ", ListHint, " ", ExitThree}),
       "TOLVARN.LOG",
       Header + lines({NotFound, ListHint}),
       {"FAXIN.LOG"},
       {}},
      {"FewerThanThreeConfigurationItems",
       with(forward, {{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\n"}}),
       {},
       "",
       {},
       3,
       lines({" ", ExitThree}),
       "",
       "",
       {"FAXIN.LOG"},
       {"TOLVARN.LOG"}},
      {"NumberListWithoutItsMarker",
       with(forward, {{"NUMBERS.TXT", "+46087654321\r\n+46401122334\r\n"}}),
       {},
       "",
       {},
       3,
       lines({" ", ExitThree}),
       "TOLVARN.LOG",
       Header,
       {"FAXIN.LOG"},
       {}},
      {"WildcardInTheActivityLogPath",
       with(forward, {{"TOLVARN.CFG", "C:\\FAXIN.LOG\r\nC:\\NUMBERS.TXT\r\nC:\\*.LOG\r\n"}}),
       {},
       "",
       {},
       3,
       lines({NotFound, " ", " ", " ", ExitThree}),
       "",
       "",
       {"FAXIN.LOG"},
       {"TOLVARN.LOG"}},
      {"WildcardInTheFaxLogPath",
       with(forward, {{"TOLVARN.CFG", "C:\\FAX*.LOG\r\nC:\\NUMBERS.TXT\r\nC:\\TOLVARN.LOG\r\n"}}),
       {},
       "",
       {},
       3,
       lines({NotFound, " ", FaxHint, " ", " ", ExitThree}),
       "TOLVARN.LOG",
       Header + lines({NotFound, FaxHint}),
       {"FAXIN.LOG"},
       {}},
      {"MalformedFaxLogPathStopsInsideTheTrap",
       with(forward, {{"TOLVARN.CFG", "C:\\ FAX\\IN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n"}}),
       {},
       "",
       {},
       255,
       lines({NotFound, " "}) +
           "\r\nBad file name in module TOLVARN1 at address [0-9A-F]{4}:[0-9A-F]{4}\r\n",
       "TOLVARN.LOG",
       Header + lines({NotFound}),
       {"FAXIN.LOG"},
       {}},
      {"MissingDrive",
       with(forward, {{"TOLVARN.CFG", "Q:\\FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n"}}),
       {},
       "",
       {},
       3,
       lines({" ", ExitThree}),
       "TOLVARN.LOG",
       Header,
       {"FAXIN.LOG"},
       {}},
      {"MissingDirectory",
       with(forward, {{"TOLVARN.CFG", "C:\\NODIR\\FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n"}}),
       {},
       "",
       {},
       3,
       lines({" ", ExitThree}),
       "TOLVARN.LOG",
       Header,
       {"FAXIN.LOG"},
       {}},
      {"OneFileNamedByTwoPaths",
       with(forward, {{"TOLVARN.CFG", "FAXIN.LOG\r\ntolvarn.log\r\nTOLVARN.LOG\r\n"}}),
       {},
       "",
       {},
       3,
       lines({" ", ExitThree}),
       "TOLVARN.LOG",
       Header,
       {"FAXIN.LOG"},
       {}},
      {"ReadOnlyFaxLogIsDecidedButKept",
       forward,
       {"FAXIN.LOG"},
       "",
       {},
       3,
       lines({"NO MATCH DETECTED", " ", ExitThree}),
       "TOLVARN.LOG",
       Header + entry(regexQuote(Sender), true),
       {"FAXIN.LOG"},
       {}},
      {"ReadOnlyActivityLogIsRefusedAtItsOpen",
       with(forward, {{"TOLVARN.LOG", ten}}),
       {"TOLVARN.LOG"},
       "",
       {},
       3,
       lines({" ", ExitThree}),
       "TOLVARN.LOG",
       regexQuote(ten),
       {"FAXIN.LOG"},
       {}},
      {"ActivityLogDirectoryMissing",
       with(forward, {{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\nC:\\GONE\\TOLVARN.LOG\r\n"}}),
       {},
       "",
       {},
       3,
       lines({" ", ExitThree}),
       "",
       "",
       {"FAXIN.LOG"},
       {"GONE"}},
      // A socket is a system entry: its open fails as a device that is not there.
      {"FaxLogIsASocket",
       with(forward, {{"FAXIN.LOG", "<socket>"}}),
       {},
       "",
       {},
       3,
       lines({" ", ExitThree}),
       "TOLVARN.LOG",
       Header,
       {"FAXIN.LOG"},
       {}},
      {"RelativeAbsoluteAndSecondDrivePaths",
       {{"C/WORK/TOLVARN.CFG",
         "d:\\inbox\\faxin.log\r\n..\\LISTS\\numbers.txt\r\nC:\\LOGS\\TOLVARN.LOG\r\n"},
        {"C/LISTS/NUMBERS.TXT", NumberList},
        {"C/LOGS/", ""},
        {"D/INBOX/FAXIN.LOG", faxLog(Listed)}},
       {},
       "C/WORK",
       {{"TOLVARN_DRIVE_C", "$/C"}, {"TOLVARN_DRIVE_D", "$/D"}},
       2,
       MatchReport,
       "C/LOGS/TOLVARN.LOG",
       Header + entry(regexQuote(Listed), false),
       {"C/LISTS/NUMBERS.TXT"},
       {"D/INBOX/FAXIN.LOG"}},
  };
}

void makeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

class EndToEnd : public ::testing::TestWithParam<Scenario> {};

TEST_P(EndToEnd, Run) {
  const Scenario& s = GetParam();
  ScratchDir dir;
  for (const auto& [name, bytes] : s.files) {
    if (name.back() == '/') {
      dir.makeDirectory(name);
      continue;
    }
    const auto slash = name.rfind('/');
    if (slash != std::string::npos) dir.makeDirectory(name.substr(0, slash));
    if (bytes == "<socket>") {
      makeSocket(dir / name);
    } else {
      dir.write(name, bytes);
    }
  }
  for (const auto& name : s.readOnly) chmod((dir / name).c_str(), 0444);
  std::map<std::string, std::string> environment;
  for (auto [name, value] : s.environment) {
    if (value.rfind("$", 0) == 0) value = dir.path() + value.substr(1);
    environment[name] = value;
  }

  const BinaryRun run = runTolvarn(s.workIn.empty() ? dir.path() : dir / s.workIn, environment);

  EXPECT_EQ(run.exitCode, s.exitCode);
  EXPECT_THAT(run.output, MatchesRegex(s.output));
  if (s.logName.empty()) {
    EXPECT_FALSE(dir.exists("TOLVARN.LOG"));
  } else {
    ASSERT_TRUE(dir.exists(s.logName));
    EXPECT_THAT(dir.read(s.logName), MatchesRegex(s.log));
  }
  for (const auto& name : s.present) EXPECT_TRUE(dir.exists(name)) << name;
  for (const auto& name : s.absent) EXPECT_FALSE(dir.exists(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EndToEnd, ::testing::ValuesIn(scenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EndToEndAgain, SecondRunRightAfterASuccessfulOne) {
  ScratchDir dir;
  dir.write("TOLVARN.CFG", Config);
  dir.write("FAXIN.LOG", faxLog(Sender));
  dir.write("NUMBERS.TXT", NumberList);

  EXPECT_EQ(runTolvarn(dir.path()).exitCode, 1);
  const BinaryRun second = runTolvarn(dir.path());

  EXPECT_EQ(second.exitCode, 3);
  EXPECT_EQ(second.output, NotFound + "\r\n \r\n" + FaxHint + "\r\n \r\n" + ExitThree + "\r\n");
  EXPECT_THAT(dir.read("TOLVARN.LOG"),
              MatchesRegex(Header + entry(regexQuote(Sender), true) + lines({NotFound, FaxHint})));
}

}  // namespace
}  // namespace tolvarn::test
