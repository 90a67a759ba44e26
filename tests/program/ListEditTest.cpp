// tolvarn --edit on the real list on disk, with a terminal on standard input
// (script(1)) and a scripted editor: the exact bytes after each edit, the
// problems and the choice to edit again or give up, the list changed
// meanwhile, a failing editor, no terminal; and once in tmux with vi.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/CapturedRun.h"
#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"
#include "support/Tmux.h"

namespace tolvarn::test {
namespace {

// What an edit left: its exit code, its standard output and error (the
// copy's path written COPY), the copy the editor was last given as it was
// then, and the names left in the temporary directory.
struct EditRun {
  int exitCode = -1;
  std::string output;
  std::string error;
  std::string copy;
  std::vector<std::string> leftInTemporary;
};

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

class ListEdit : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("TOLVARN.CFG", LocalConfiguration); }

  // The editor: a sh script run as "$EDITOR" "$copy" that first keeps the
  // copy it was given and its path, then does `body`. A counter tells it
  // which time it runs ($edits: 1, 2, ...).
  void writeEditor(const std::string& body) {
    tools.write("editor",
                "#!/bin/sh\n"
                "edits=$(($(cat \"" + (tools / "edits") + "\" 2>/dev/null || echo 0) + 1))\n"
                "echo \"$edits\" > \"" + (tools / "edits") + "\"\n"
                "printf %s \"$1\" > \"" + (tools / "path") + "\"\n"
                "cat \"$1\" > \"" + (tools / "given") + "\"\n" + body + "\n");
    ::chmod((tools / "editor").c_str(), 0755);
  }

  // tolvarn --edit with a terminal on standard input; `typed` goes to the
  // terminal as typed, and its end as the end of input (Ctrl-D).
  // `limit` goes in front of the program, as `prlimit --as=...`.
  EditRun edit(const std::string& typed, bool terminal = true, const std::string& limit = "") {
    const std::string command = "env -u VISUAL EDITOR=\"" + (tools / "editor") + "\" TMPDIR=\"" +
                                temporary.path() + "\" " + limit + "\"" + tolvarnBinary() +
                                "\" --edit >\"" +
                                (tools / "out") + "\" 2>\"" + (tools / "err") + "\"";
    std::vector<std::string> argv;
    if (terminal) {
      argv = {"sh", "-c", "printf %s \"$1\" | script -qec \"$2\" /dev/null >/dev/null", "sh",
              typed, command};
    } else {
      argv = {"sh", "-c", command};
    }
    const BinaryRun run = runProgram(argv, dir.path());
    EditRun result;
    result.exitCode = run.exitCode;
    const std::string path = tools.exists("path") ? tools.read("path") : "";
    result.output = replaced(tools.read("out"), path, "COPY");
    result.error = replaced(replaced(tools.read("err"), path, "COPY"), tools / "editor", "EDITOR");
    result.copy = tools.exists("given") ? tools.read("given") : "";
    result.leftInTemporary = namesIn(temporary.path());
    return result;
  }

  ScratchDir dir;        // the setup, drive C:
  ScratchDir tools;      // the editor and what it records
  ScratchDir temporary;  // TMPDIR, where the copy goes
};

constexpr const char* NoList = "\x01";  // no NUMBERS.TXT before the edit

// One edit: the list before (or NoList), what the editor does, what is typed at the
// prompt; what the program says and the exact list afterwards.
struct EditCase {
  const char* name;
  std::string before;
  std::string editor;
  std::string typed;
  int exitCode;
  std::string output;
  std::string error;
  std::string after;
};

class ListEdits : public ListEdit, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ListEdits, ChangeOnlyWhatTheCopyChanged) {
  const EditCase& edit = GetParam();
  if (edit.before != NoList) dir.write("NUMBERS.TXT", edit.before);
  writeEditor(edit.editor);

  const EditRun run = this->edit(edit.typed);

  EXPECT_EQ(run.exitCode, edit.exitCode) << run.error;
  EXPECT_EQ(run.output, edit.output);
  EXPECT_EQ(run.error, edit.error);
  EXPECT_EQ(dir.read("NUMBERS.TXT"), edit.after);
  EXPECT_EQ(run.leftInTemporary, std::vector<std::string>{}) << "the copy is removed";
}

const std::string TooLong = "line 2: +46701234567890: longer than the 12 columns of a sender id\n";
const std::string WhatNow = "What now? (e)dit again, or (q)uit and change nothing: ";
const std::string GaveUp = "tolvarn: the edit was given up; nothing was changed\n";

INSTANTIATE_TEST_SUITE_P(
    Edits, ListEdits,
    ::testing::Values(
        EditCase{"Added", "A\r\nEOF\r\nafter the marker\r\n\x1a",
                 "printf 'B\\n\"C,D\"\\n\" E\"\\n\"\"\\n' >> \"$1\"", "", 0,
                 "B: held\nC,D: held\n\" E\": held\n\"\": held\n", "",
                 "A\r\nB\r\n\"C,D\"\r\n\" E\"\r\n\"\"\r\nEOF\r\nafter the marker\r\n\x1a"},
        EditCase{"Removed", "A, B ,C\r\nD\r\n\"E,F\"\r\nEOF\r\n",
                 "sed -i -e '/^B$/d' -e '/^D$/d' -e '/E,F/d' \"$1\"", "", 0,
                 "B: released\nD: released\nE,F: released\n", "", "A,C\r\nEOF\r\n"},
        EditCase{"AddedAndRemovedInOneChange", "A\r\nB\r\nC,EOF,after\r\n",
                 "sed -i -e '/^A$/d' -e '/^C$/d' \"$1\"; printf 'N\\n' >> \"$1\"", "", 0,
                 "N: held\nA: released\nC: released\n", "", "B\r\nN\r\nEOF,after\r\n"},
        EditCase{"MissingListMade", NoList,
                 "[ -s \"$1\" ] && exit 9; printf 'N\\n' >> \"$1\"", "", 0,
                 "N: held\nC:\\NUMBERS.TXT: there was no list; made with its end marker EOF\n", "",
                 "N\r\nEOF\r\n"},
        EditCase{"NothingChanged", "A\r\nB\r\nEOF\r\n", "true", "", 0,
                 "no change: the list holds the entries it held\n", "", "A\r\nB\r\nEOF\r\n"},
        EditCase{"ByteOrderMarkDroppedAndCrLfTaken", "A\r\nEOF\r\n",
                 "{ printf '\\357\\273\\277'; sed 's/$/\\r/' \"$1\"; printf 'B\\r\\n\\n  \\n'; } "
                 "> \"$1.new\" && cat \"$1.new\" > \"$1\" && rm \"$1.new\"",
                 "", 0, "B: held\n", "", "A\r\nB\r\nEOF\r\n"},
        EditCase{"DuplicatesAreOneEntry", "A\r\nB\r\nA\r\nEOF\r\n",
                 "[ \"$(cat \"$1\")\" = \"$(printf 'A\\nB')\" ] || exit 9; "
                 "printf 'B\\nN\\nN\\n' > \"$1\"",
                 "", 0, "N: held\nA: released\n", "", "B\r\nN\r\nEOF\r\n"},
        // An entry the copy cannot give as it is (a quoted one across an LF)
        // would read back as others: a copy saved unchanged changes nothing.
        EditCase{"UnchangedCopyOfAMalformedList", "\"A\nB\"\r\nEOF\r\n", "true", "", 0,
                 "no change: the list holds the entries it held\n", "", "\"A\nB\"\r\nEOF\r\n"},
        EditCase{"ReleaseAddsAMissingMarker", "A\r\nB\r\n", "sed -i '/^B$/d' \"$1\"", "", 0,
                 "B: released\nC:\\NUMBERS.TXT: there was no end marker EOF; now there is one "
                 "after the entries\n",
                 "", "A\r\nEOF\r\n"},
        EditCase{"AnEscapeRefused", "A\r\nEOF\r\n", "printf 'B\\033[2J\\n' >> \"$1\"", "q\n", 3, "",
                 "COPY: line 2: B\\x1B[2J: holds a control byte such as ESC or a tab, which no id "
                 "on the list may hold\n" +
                     WhatNow + GaveUp,
                 "A\r\nEOF\r\n"},
        // A FIFO put in the copy's place is refused, never waited on; the
        // writer behind it only bounds the wait of a program that would wait.
        EditCase{"ACopyMadeAFifoRefused", "A\r\nEOF\r\n",
                 "rm \"$1\"; mkfifo \"$1\"; "
                 "(sleep 30; [ -p \"$1\" ] && : >\"$1\") </dev/null >/dev/null 2>&1 &",
                 "", 3, "",
                 "tolvarn: the edited copy could not be read (error 75: Path/File access error); "
                 "nothing was changed\n",
                 "A\r\nEOF\r\n"},
        EditCase{"OnlyWhatARunReads", "A\r\nEOF\r\nB\r\n",
                 "[ \"$(cat \"$1\")\" = A ] || exit 9", "", 0,
                 "no change: the list holds the entries it held\n", "", "A\r\nEOF\r\nB\r\n"},
        EditCase{"NonAsciiRefusedThenEditedAgain", "A\r\nEOF\r\n",
                 "if [ \"$edits\" = 1 ]; then printf '\\303\\204\\n' >> \"$1\"; "
                 "else printf 'A\\nB\\n' > \"$1\"; fi",
                 "e\n", 0, "B: held\n",
                 "COPY: line 2: \\xC3\\x84: holds text beyond ASCII, which the list cannot\n" +
                     WhatNow,
                 "A\r\nB\r\nEOF\r\n"},
        EditCase{"NonAsciiEntryTheCopyGaveKept", "\x84X\r\nEOF\r\n",
                 "printf 'N\\n' >> \"$1\"", "", 0, "N: held\n", "", "\x84X\r\nN\r\nEOF\r\n"},
        EditCase{"LineFeedListRefused", "A\nEOF\n", "exit 9", "", 3, "",
                 "tolvarn: C:\\NUMBERS.TXT: its lines end in LF alone, which a run reads as one "
                 "item; tolvarn --hold or --release makes them CR LF first; nothing was changed\n",
                 "A\nEOF\n"},
        EditCase{"RefusedThenGivenUp", "A\r\nEOF\r\n", "printf '+46701234567890\\n' >> \"$1\"",
                 "x\nq\n", 3, "", "COPY: " + TooLong + WhatNow + WhatNow + GaveUp,
                 "A\r\nEOF\r\n"},
        EditCase{"EndOfInputGivesUp", "A\r\nEOF\r\n", "printf '+46701234567890\\n' >> \"$1\"",
                 "", 3, "", "COPY: " + TooLong + WhatNow + "\n" + GaveUp, "A\r\nEOF\r\n"},
        EditCase{"PastWhatARunReadsRefused", numberedEntries(500) + "EOF\r\n",
                 "printf 'N\\n' >> \"$1\"", "q\n", 3, "",
                 "COPY: the list would hold 501 entries; a run reads no more than 500\n" +
                     WhatNow + GaveUp,
                 numberedEntries(500) + "EOF\r\n"},
        EditCase{"EveryProblemListed", "A\r\nEOF\r\n",
                 "printf 'X,Y\\nEOF\\n\"open\\n\\032\\n' >> \"$1\"", "q\n", 3, "",
                 "COPY: line 2: X,Y: more than one entry; each goes on a line of its own, an id "
                 "that holds a comma in quotes\n"
                 "COPY: line 3: EOF: the end marker itself\n"
                 "COPY: line 4: \"open: a quote that is not closed\n"
                 "COPY: line 5: \\x1A: holds a NUL or Ctrl-Z\n" + WhatNow + GaveUp,
                 "A\r\nEOF\r\n"},
        EditCase{"EditorFailing", "A\r\nEOF\r\n", "printf 'B\\n' >> \"$1\"; exit 4", "", 3, "",
                 "tolvarn: the editor EDITOR ended with exit status 4; nothing was changed\n",
                 "A\r\nEOF\r\n"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// A list of 3 GiB with a hole between its entries: the copy holds the
// entries, and the edit writes the list in pieces, in a quarter of a
// gigabyte of address space, the hole kept as a hole.
TEST_F(ListEdit, ALongSparseListIsEditedInBoundedMemory) {
  if (AddressSanitized) {
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
  }
  constexpr std::uint64_t Hole = 3ULL << 30;
  const std::string list = dir / "NUMBERS.TXT";
  dir.write("NUMBERS.TXT", "A\r\n");
  ASSERT_EQ(truncate(list.c_str(), static_cast<off_t>(Hole)), 0);
  {
    std::ofstream end(list, std::ios::binary | std::ios::app);
    end << "B\r\nEOF\r\n";
  }
  struct stat before {};
  ASSERT_EQ(stat(list.c_str(), &before), 0);
  if (before.st_blocks * 512 > (1 << 20)) GTEST_SKIP() << "this file system has no holes";
  writeEditor("printf 'B\\nC\\n' > \"$1\"");

  const EditRun run = edit("", true, "prlimit --as=268435456 ");

  EXPECT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(run.copy, "A\nB\n");
  EXPECT_EQ(run.output, "C: held\nA: released\n");
  struct stat after {};
  ASSERT_EQ(stat(list.c_str(), &after), 0);
  EXPECT_EQ(static_cast<std::uint64_t>(after.st_size), Hole - 3 + 11);
  EXPECT_LT(after.st_blocks * 512, 1 << 20) << "the hole was written out";
  std::ifstream file(list, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(Hole - 4));
  std::string tail(12, 'x');
  file.read(tail.data(), 12);
  EXPECT_EQ(tail.substr(0, static_cast<std::size_t>(file.gcount())),
            std::string("\0B\r\nC\r\nEOF\r\n", 12));
}

TEST_F(ListEdit, ListChangedMeanwhileWritesNothingAndKeepsTheCopy) {
  dir.write("NUMBERS.TXT", "A\r\nEOF\r\n");
  // Another change lands while the operator edits.
  writeEditor("printf 'B\\n' >> \"$1\"; printf 'A\\r\\nC\\r\\nEOF\\r\\n' > NUMBERS.TXT");

  const EditRun run = edit("");

  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error,
            "tolvarn: C:\\NUMBERS.TXT changed while it was edited; nothing was written, and the "
            "edited copy is kept as COPY\n");
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "A\r\nC\r\nEOF\r\n");
  ASSERT_EQ(run.leftInTemporary.size(), 1u);
  EXPECT_EQ(temporary.read(run.leftInTemporary[0]), "A\nB\n");
}

TEST_F(ListEdit, RefusedWithoutATerminal) {
  dir.write("NUMBERS.TXT", "A\r\nEOF\r\n");
  writeEditor("printf 'B\\n' >> \"$1\"");

  const EditRun run = edit("", false);

  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error,
            "tolvarn: --edit needs a terminal on standard input, for the editor and its "
            "questions; nothing was changed\n");
  EXPECT_FALSE(tools.exists("edits")) << "the editor never ran";
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "A\r\nEOF\r\n");
  EXPECT_EQ(run.leftInTemporary, std::vector<std::string>{});
}

// A list DOS would not write is refused as --hold refuses it, once the
// copy is saved.
TEST_F(ListEdit, ReadOnlyListRefusedAsHoldRefusesIt) {
  dir.write("NUMBERS.TXT", "A\r\nEOF\r\n");
  ASSERT_EQ(::chmod((dir / "NUMBERS.TXT").c_str(), 0444), 0);
  writeEditor("printf 'N\\n' >> \"$1\"");

  const EditRun run = edit("");

  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.error,
            "tolvarn: refused: C:\\NUMBERS.TXT: the list is read-only, and DOS would not write "
            "it\ntolvarn: nothing was changed\n");
  EXPECT_EQ(tools.read("edits"), "1\n");
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "A\r\nEOF\r\n");
  EXPECT_EQ(run.leftInTemporary, std::vector<std::string>{});
}

// VISUAL before EDITOR, with arguments of its own; the copy in TMPDIR, this
// user's alone, in LF lines; the descriptors the program was given passed
// on, none of its own.
TEST_F(ListEdit, StartsVisualWithTheInheritedDescriptors) {
  dir.write("NUMBERS.TXT", "A\r\n\" B\"\r\nEOF\r\n");
  tools.write("visual",
              "#!/bin/sh\n"
              "log=\"$(dirname \"$0\")/log\"\n"
              "printf '%s\\n' \"$@\" > \"$log\"\n"
              "stat -c %a \"$2\" >> \"$log\"\n"
              "dirname \"$2\" >> \"$log\"\n"
              "echo to-three >&3\n"
              "read -r line <&4; echo \"$line\" >> \"$log\"\n"
              "for fd in /proc/$$/fd/*; do readlink \"$fd\"; done | grep -c '" + dir.path() +
                  "' >> \"$log\"\n"
              "echo N >> \"$2\"\n");
  ::chmod((tools / "visual").c_str(), 0755);
  writeEditor("exit 7");  // EDITOR: must not run
  tools.write("four", "from-four\n");
  const std::string command = "VISUAL=\"" + (tools / "visual") + " --wait\" TMPDIR=\"" +
                              temporary.path() + "\" \"" + tolvarnBinary() + "\" --edit 3>\"" +
                              (tools / "three") + "\" 4<\"" + (tools / "four") + "\" >\"" +
                              (tools / "out") + "\" 2>\"" + (tools / "err") + "\"";
  const BinaryRun run = runProgram(
      {"sh", "-c", "script -qec \"$1\" /dev/null </dev/null >/dev/null", "sh", command},
      dir.path());

  EXPECT_EQ(run.exitCode, 0) << tools.read("err");
  EXPECT_EQ(tools.read("out"), "N: held\n");
  const std::string log = tools.read("log");
  EXPECT_EQ(log.substr(0, 7), "--wait\n") << log;
  EXPECT_NE(log.find("\n600\n" + temporary.path() + "\nfrom-four\n0\n"), std::string::npos)
      << log;
  EXPECT_EQ(tools.read("three"), "to-three\n");
  EXPECT_FALSE(tools.exists("edits"));
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "A\r\n\" B\"\r\nN\r\nEOF\r\n");
  EXPECT_EQ(namesIn(temporary.path()), std::vector<std::string>{});
}

// With neither VISUAL nor EDITOR, Debian's choice as crontab -e makes it:
// sensible-editor where it is installed, else /usr/bin/editor, else vi. The
// system's /usr/bin/editor is put in place (or taken away) in a mount
// namespace of the test's own.
struct DefaultEditor {
  const char* name;
  bool sensibleEditor;       // on PATH
  const char* systemEditor;  // "stub", "none", or "" to leave the system's
  const char* ran;
};

class DefaultEditors : public ListEdit, public ::testing::WithParamInterface<DefaultEditor> {};

TEST_P(DefaultEditors, FollowDebiansOrder) {
  const DefaultEditor& editor = GetParam();
  dir.write("NUMBERS.TXT", "A\r\nEOF\r\n");
  ScratchDir stubs;
  // Each stub says who it is and adds an id named after itself.
  const auto writeStub = [&](const std::string& name, const std::string& who) {
    tools.write(name, "#!/bin/sh\necho " + who + " >> \"" + (tools / "ran") + "\"\necho " + who +
                          " >> \"$1\"\n");
    ::chmod((tools / name).c_str(), 0755);
  };
  writeStub("vi", "vi");
  writeStub("sensible-editor", "sensible");
  writeStub("editor", "system");
  std::filesystem::copy_file(tools / "vi", stubs / "vi");
  if (editor.sensibleEditor) {
    std::filesystem::copy_file(tools / "sensible-editor", stubs / "sensible-editor");
  }
  tools.write("none", "");
  const std::string system = editor.systemEditor;
  const std::string setup =
      system.empty() ? ""
                     : "mount --bind \"" + (tools / (system == "stub" ? "editor" : "none")) +
                           "\" /usr/bin/editor && ";
  const std::string command = "env -u VISUAL -u EDITOR PATH=\"" + stubs.path() + "\" TMPDIR=\"" +
                              temporary.path() + "\" \"" + tolvarnBinary() + "\" --edit >\"" +
                              (tools / "out") + "\" 2>\"" + (tools / "err") + "\"";
  const std::string onTerminal = "script -qec \"$1\" /dev/null </dev/null >/dev/null";
  std::vector<std::string> argv{"sh", "-c", onTerminal, "sh", command};
  if (!setup.empty()) {
    if (::geteuid() != 0 || std::system("command -v unshare >/dev/null 2>&1") != 0 ||
        !std::filesystem::exists("/usr/bin/editor")) {
      GTEST_SKIP() << "needs root, unshare and a /usr/bin/editor to stand in for";
    }
    argv = {"unshare", "-m", "sh", "-c", setup + "exec " + onTerminal, "sh", command};
  }

  const BinaryRun run = runProgram(argv, dir.path());

  EXPECT_EQ(run.exitCode, 0) << tools.read("err");
  EXPECT_EQ(tools.read("ran"), std::string(editor.ran) + "\n");
  EXPECT_EQ(tools.read("out"), std::string(editor.ran) + ": held\n");
}

INSTANTIATE_TEST_SUITE_P(
    ListEdit, DefaultEditors,
    ::testing::Values(DefaultEditor{"SensibleEditorFirst", true, "stub", "sensible"},
                      DefaultEditor{"SensibleEditorWhereTheSystemHasOne", true, "", "sensible"},
                      DefaultEditor{"ThenTheSystemsEditor", false, "stub", "system"},
                      DefaultEditor{"ThenVi", false, "none", "vi"}),
    [](const auto& info) { return std::string(info.param.name); });

// The real vi on a real terminal, as EDITOR: a line deleted, one added, :wq.
TEST_F(ListEdit, WithViInTmux) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
  if (std::system("command -v vi >/dev/null 2>&1") != 0) GTEST_SKIP() << "vi is not installed";
  dir.write("NUMBERS.TXT", "A\r\nB\r\nC\r\nEOF\r\n");
  const ScratchDir home;
  TmuxPane pane(80, 24, dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.run("export HOME=" + home.path() + " TMPDIR=" + temporary.path() +
                       "; unset VISUAL; export EDITOR=vi"));
  ASSERT_TRUE(pane.begin("\"" + tolvarnBinary() + "\" --edit; echo \"exit $?\""));
  ASSERT_TRUE(pane.waitUntil([&] {
    const std::vector<std::string> lines = pane.lines();
    return lines.size() > 3 && lines[0] == "A" && lines[1] == "B" && lines[2] == "C";
  })) << pane.dump();
  for (const char* key : {"j", "d", "d", "o", "N", "E", "W", "Escape", ":", "w", "q", "Enter"}) {
    ASSERT_TRUE(pane.press(key));
  }
  ASSERT_TRUE(pane.finish()) << pane.dump();
  ASSERT_TRUE(pane.waitUntil([&] {
    const std::vector<std::string> lines = pane.lines();
    return std::find(lines.begin(), lines.end(), "exit 0") != lines.end();
  })) << pane.dump();
  const std::vector<std::string> lines = pane.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "NEW: held"), lines.end()) << pane.dump();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "B: released"), lines.end()) << pane.dump();
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "A\r\nC\r\nNEW\r\nEOF\r\n");
  EXPECT_EQ(namesIn(temporary.path()), std::vector<std::string>{});
}

// Ctrl-C at the terminal while the editor runs is the editor's: the
// program waits on and applies what the editor saved.
TEST_F(ListEdit, BreakWhileEditingIsTheEditors) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
  dir.write("NUMBERS.TXT", "A\r\nEOF\r\n");
  writeEditor("trap 'printf \"N\\n\" >> \"$1\"; exit 0' INT\necho editing\n"
              "while :; do sleep 0.1; done");
  TmuxPane pane(80, 24, dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.run("export EDITOR=" + (tools / "editor") + " TMPDIR=" + temporary.path() +
                       "; unset VISUAL"));
  ASSERT_TRUE(pane.begin("\"" + tolvarnBinary() + "\" --edit; echo \"exit $?\""));
  ASSERT_TRUE(pane.waitUntil([&] {
    const std::vector<std::string> lines = pane.lines();
    return std::find(lines.begin(), lines.end(), "editing") != lines.end();
  })) << pane.dump();
  ASSERT_TRUE(pane.press("C-c"));
  ASSERT_TRUE(pane.finish()) << pane.dump();
  ASSERT_TRUE(pane.waitUntil([&] {
    const std::vector<std::string> lines = pane.lines();
    return std::find(lines.begin(), lines.end(), "exit 0") != lines.end();
  })) << pane.dump();
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "A\r\nN\r\nEOF\r\n");
  EXPECT_EQ(namesIn(temporary.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace tolvarn::test
