// The edit copy in TEMP and the editor the user chose, run through EXEC.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeDos.h"
#include "dos/DosText.h"
#include "dos/msdos/DosNames.h"
#include "dos/msdos/Editor.h"
#include "dos/msdos/HostAccess.h"

namespace tolvarn::dos::msdos {
namespace {

using fake::FakeDos;

// The fake disk and a set of objects wired as in the program. Each test sets its own environment,
// because the search for TEMP and the editor depends on it.
class Editing : public testing::Test {
 protected:
  Editing() {
    dos.addDirectory("C:\\TEMP");
    dos.addDirectory("C:\\DOS");
    dos.addDirectory("C:\\FAX");
    dos.addDirectory("C:\\FAX\\IN");
    dos.addFile("C:\\DOS\\EDIT.COM", "");
  }
  FakeDos dos;
  // The order of these members matters: files takes breaks, and host takes both, so each must be
  // built before the one that uses it.
  BreakWatch breaks;
  MsdosFileSystem files{breaks};
  MsdosHostAccess host{files, breaks};
};

TEST_F(Editing, TheCopyIsANewShortNameInTemp) {
  dos.setEnvironment({"PATH=C:\\DOS", "TEMP=C:\\TEMP"});
  const Result<std::string> copy = host.makeEditCopy(bytesOf("list\r\n"));
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(directoryOf(copy.value()), "C:\\TEMP");
  EXPECT_TRUE(isShortName(lastComponentOf(copy.value())));
  EXPECT_EQ(dos.contents(copy.value()), "list\r\n");
  // The last call DOS saw is function 3Eh, close: the copy is closed before its name is handed on,
  // so the editor can open it.
  EXPECT_EQ(dos.calls()[dos.calls().size() - 1].ax >> 8, 0x3E);
  bool madeBy5A = false;
  // Function 5Ah makes a file under a name DOS picks itself and never opens one that is there, so
  // no existing file in TEMP is overwritten.
  for (std::uint16_t ax : dos.functionsCalled()) madeBy5A = madeBy5A || ax == 0x5A00;
  EXPECT_TRUE(madeBy5A);
  ASSERT_TRUE(host.removeHostFile(copy.value()).ok());
  EXPECT_FALSE(dos.exists(copy.value()));
}

TEST_F(Editing, TheCopyOpensAgainForReadingAndADeviceInItsPlaceIsRefused) {
  // Counted before the first open, so that the check further down notices a handle left open,
  // above all the one to the refused device.
  const std::size_t standardHandles = dos.openHandles();
  dos.setEnvironment({"TEMP=C:\\TEMP"});
  const std::string copy = host.makeEditCopy(bytesOf("list\r\n")).value();
  const Result<Handle> opened = host.openEditCopy(copy);
  ASSERT_TRUE(opened.ok());
  std::uint8_t buffer[20];
  EXPECT_EQ(files.read(opened.value(), buffer).value(), 6u);
  ASSERT_TRUE(files.close(opened.value()).ok());
  // A device answers to its name in every directory: no file there.
  EXPECT_EQ(host.openEditCopy("C:\\TEMP\\NUL").error().code, code::AccessDenied);
  EXPECT_EQ(dos.openHandles(), standardHandles);
  EXPECT_EQ(host.openEditCopy("C:\\TEMP\\GONE").error().code, code::FileNotFound);
}

TEST_F(Editing, WithoutTempTheCopyGoesToTmpElseTheCurrentDirectory) {
  // The closing backslash must not be doubled when the name is joined on.
  dos.setEnvironment({"TMP=C:\\TEMP\\"});
  EXPECT_EQ(directoryOf(host.makeEditCopy(bytesOf("x")).value()), "C:\\TEMP");
  dos.setEnvironment({});
  EXPECT_EQ(directoryOf(host.makeEditCopy(bytesOf("x")).value()), "C:\\FAX\\IN");
}

TEST_F(Editing, ATempThatIsNotThereFailsTheCopy) {
  dos.setEnvironment({"TEMP=C:\\GONE"});
  // A TEMP that is set but wrong is an error; the copy does not slip into the current directory,
  // as it does when nothing is set.
  EXPECT_EQ(host.makeEditCopy(bytesOf("x")).error().code, code::PathNotFound);
}

TEST_F(Editing, VisualComesBeforeEditorAndEditLast) {
  dos.addFile("C:\\DOS\\VI.EXE", "");
  dos.addFile("C:\\DOS\\QE.COM", "");
  // VI has no extension and no VI.COM exists, so the search along PATH ends at C:\DOS\VI.EXE. The
  // argument from VISUAL comes before the file's name in the command tail, and the tail starts
  // with a blank.
  dos.setEnvironment({"PATH=C:\\DOS", "EDITOR=QE", "VISUAL=VI -n"});
  dos.execStatus = 0x0003;
  const Result<EditorRun> run = host.runEditor("C:\\TEMP\\1A2B0000");
  ASSERT_TRUE(run.ok());
  EXPECT_EQ(run.value().editor, "VI -n");
  EXPECT_EQ(run.value().status, 3);
  ASSERT_EQ(dos.executed.size(), 1u);
  EXPECT_EQ(dos.executed[0].first, "C:\\DOS\\VI.EXE");
  EXPECT_EQ(dos.executed[0].second, " -n C:\\TEMP\\1A2B0000");

  dos.setEnvironment({"PATH=C:\\DOS", "EDITOR=QE"});
  ASSERT_TRUE(host.runEditor("C:\\TEMP\\1A2B0000").ok());
  EXPECT_EQ(dos.executed[1].first, "C:\\DOS\\QE.COM");
  dos.setEnvironment({"PATH=C:\\DOS"});
  ASSERT_TRUE(host.runEditor("C:\\TEMP\\1A2B0000").ok());
  EXPECT_EQ(dos.executed[2].first, "C:\\DOS\\EDIT.COM");
}

TEST_F(Editing, ABatchFileRunsThroughTheCommandInterpreter) {
  dos.addFile("C:\\DOS\\MYED.BAT", "");
  // EXEC starts programs, not batch files, so COMSPEC's interpreter gets the batch file's full
  // path behind /C.
  dos.setEnvironment({"PATH=C:\\DOS", "COMSPEC=C:\\COMMAND.COM", "EDITOR=MYED"});
  ASSERT_TRUE(host.runEditor("C:\\TEMP\\1A2B0000").ok());
  ASSERT_EQ(dos.executed.size(), 1u);
  EXPECT_EQ(dos.executed[0].first, "C:\\COMMAND.COM");
  EXPECT_EQ(dos.executed[0].second, " /C C:\\DOS\\MYED.BAT C:\\TEMP\\1A2B0000");
}

TEST_F(Editing, AnEditorNotFoundOrNotStartedIsItsError) {
  dos.setEnvironment({"PATH=C:\\DOS", "EDITOR=NOSUCH"});
  EXPECT_EQ(host.runEditor("C:\\TEMP\\1A2B0000").error().code, code::FileNotFound);
  // The search fails before EXEC is tried, so nothing was started.
  EXPECT_TRUE(dos.executed.empty());
  dos.setEnvironment({"PATH=C:\\DOS"});
  // A negative status makes the fake's EXEC fail with execError, which must reach the caller as it
  // is.
  dos.execStatus = -1;
  dos.execError = code::OutOfMemory;
  EXPECT_EQ(host.runEditor("C:\\TEMP\\1A2B0000").error().code, code::OutOfMemory);
}

TEST_F(Editing, ABreakWhileTheEditorRunsIsTheEditorsAndOneBeforeStaysTheRuns) {
  dos.setEnvironment({"PATH=C:\\DOS"});
  // The hook sets the break flag while the editor runs. That break belongs to the editor and must
  // be gone afterwards. In the second run the flag is also set beforehand, and that break must
  // survive the editor.
  dos.duringExec = [&] { dos.breakNoted = true; };
  ASSERT_TRUE(host.runEditor("C:\\TEMP\\1A2B0000").ok());
  EXPECT_FALSE(breaks.take());
  dos.breakNoted = true;
  ASSERT_TRUE(host.runEditor("C:\\TEMP\\1A2B0000").ok());
  EXPECT_TRUE(breaks.take());
}

TEST(EditorSearch, PlacesInTheOrderCommandComLooks) {
  // The current directory comes first, then each PATH entry, with COM, EXE and BAT tried in turn
  // at each place. The backslash after TOOLS is not doubled, and the empty entry behind the last
  // semicolon adds no place.
  EXPECT_EQ(editorPlaces("edit", "C:\\DOS;D:\\TOOLS\\;"),
            (std::vector<std::string>{"EDIT.COM", "EDIT.EXE", "EDIT.BAT", "C:\\DOS\\EDIT.COM",
                                      "C:\\DOS\\EDIT.EXE", "C:\\DOS\\EDIT.BAT",
                                      "D:\\TOOLS\\EDIT.COM", "D:\\TOOLS\\EDIT.EXE",
                                      "D:\\TOOLS\\EDIT.BAT"}));
  // A name with its own directory and extension is taken as it stands, and PATH is not searched.
  EXPECT_EQ(editorPlaces("C:\\BIN\\VI.EXE", "C:\\DOS"), (std::vector<std::string>{"C:\\BIN\\VI.EXE"}));
  EXPECT_EQ(editorPlaces("..\\VI", ""),
            (std::vector<std::string>{"..\\VI.COM", "..\\VI.EXE", "..\\VI.BAT"}));
  EXPECT_EQ(editorCommandOf("  ").program, "EDIT");
  EXPECT_EQ(editorCommandOf("VI  -n -x ").arguments, "-n -x");
  // The tail may hold 126 characters, since DOS keeps 128 bytes for it with a length byte and a
  // carriage return. The blank in front counts: 126 letters make 127 and give an empty tail, while
  // 125 make exactly 126.
  EXPECT_EQ(commandTailOf("", std::string(126, 'A')), "");
  EXPECT_EQ(commandTailOf("", std::string(125, 'A')).size(), 126u);
}

}  // namespace
}  // namespace tolvarn::dos::msdos
