// Text and host names as a user reads them back.

#include <gtest/gtest.h>

#include <string>

#include "core/Readable.h"

namespace tolvarn {
namespace {

struct ReadableCase {
  const char* name;
  std::string text;
  std::string asText;  // printable
  std::string asName;  // printableName
};

class Readable : public testing::TestWithParam<ReadableCase> {};

TEST_P(Readable, EscapesWhatWouldNotShow) {
  EXPECT_EQ(printable(GetParam().text), GetParam().asText);
  EXPECT_EQ(printableName(GetParam().text), GetParam().asName);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Readable,
    testing::Values(
        ReadableCase{"Ascii", "C:\\FAX\\IN.LOG", "C:\\FAX\\IN.LOG", "C:\\FAX\\IN.LOG"},
        ReadableCase{"Controls", "A\tB\r\n\x1A\x7F", "A\\tB\\r\\n\\x1A\\x7F",
                     "A\\tB\\r\\n\\x1A\\x7F"},
        // An OEM letter (code page 437's a umlaut) and UTF-8's.
        ReadableCase{"OemLetter", "C:\\F\x84xe", "C:\\F\\x84xe", "C:\\F\x84xe"},
        ReadableCase{"Utf8Letter", "/srv/F\xC3\xA4xe", "/srv/F\\xC3\\xA4xe", "/srv/F\xC3\xA4xe"},
        // The C1 control CSI in UTF-8, which a terminal may take as an escape.
        ReadableCase{"Utf8C1Control", "a\xC2\x9B" "2J", "a\\xC2\\x9B2J", "a\\xC2\\x9B2J"},
        ReadableCase{"LeadByteAtTheEnd", "a\xC2", "a\\xC2", "a\xC2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarn
