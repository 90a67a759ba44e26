// Text and host names as a user reads them back.

#include <gtest/gtest.h>

#include <string>

#include "core/Printable.h"

namespace tolvarn {
namespace {

struct PrintableCase {
  const char* name;
  std::string text;
  std::string asText;  // printable
  std::string asName;  // printableName
};

class Printable : public testing::TestWithParam<PrintableCase> {};

TEST_P(Printable, EscapesWhatWouldNotShow) {
  EXPECT_EQ(printable(GetParam().text), GetParam().asText);
  EXPECT_EQ(printableName(GetParam().text), GetParam().asName);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Printable,
    testing::Values(
        PrintableCase{"Ascii", "C:\\FAX\\IN.LOG", "C:\\FAX\\IN.LOG", "C:\\FAX\\IN.LOG"},
        PrintableCase{"Controls", "A\tB\r\n\x1A\x7F", "A\\tB\\r\\n\\x1A\\x7F",
                     "A\\tB\\r\\n\\x1A\\x7F"},
        // An OEM letter (code page 437's a umlaut) and UTF-8's.
        PrintableCase{"OemLetter", "C:\\F\x84xe", "C:\\F\\x84xe", "C:\\F\x84xe"},
        PrintableCase{"Utf8Letter", "/srv/F\xC3\xA4xe", "/srv/F\\xC3\\xA4xe", "/srv/F\xC3\xA4xe"},
        // The C1 control CSI in UTF-8, which a terminal may take as an escape.
        PrintableCase{"Utf8C1Control", "a\xC2\x9B" "2J", "a\\xC2\\x9B2J", "a\\xC2\\x9B2J"},
        PrintableCase{"LeadByteAtTheEnd", "a\xC2", "a\\xC2", "a\xC2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the host shows every byte beyond ASCII as a letter (the OEM code
// page on a Windows console), only the controls are escaped.
TEST(PrintableShown, KeepsLettersBeyondAsciiAndEscapesControls) {
  EXPECT_EQ(printable("M\x81ller+49301", BeyondAscii::Shown), "M\x81ller+49301");
  EXPECT_EQ(printable("\x80\xFF\t\x1A\x7F", BeyondAscii::Shown), "\x80\xFF\\t\\x1A\\x7F");
  EXPECT_EQ(shownEntry(" M\x81ller", BeyondAscii::Shown), "\" M\x81ller\"");
  EXPECT_EQ(shownEntry("M\x81ller"), "M\\x81ller");
}

}  // namespace
}  // namespace tolvarn
