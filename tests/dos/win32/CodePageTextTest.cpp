// Wide text in the code pages of bytes: the arguments and the typed console
// input that must match a number list written in the OEM code page.

#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dos/win32/CodePageText.h"
#include "dos/win32/CommandLine.h"
#include "dos/win32/ConsoleInput.h"

namespace tolvarn::dos::win32 {
namespace {

struct ConversionCase {
  const char* name;
  const wchar_t* text;
  unsigned codePage;
  std::string bytes;
  // False when a character was replaced. It cannot be told from the bytes, since a question mark
  // in the text itself is no loss.
  bool exact;
};
// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of its
// raw bytes.
void PrintTo(const ConversionCase& row, std::ostream* out) { *out << row.name; }

class Conversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, GivesTheCodePagesBytesAndNeverALookAlike) {
  const ConversionCase& row = GetParam();
  // The question mark is what a character lacking in the code page becomes.
  const CodePageText text = inCodePage(row.text, row.codePage, '?');
  EXPECT_EQ(text.bytes, row.bytes);
  EXPECT_EQ(text.exact, row.exact);
}

// The rows cover the same letter in several code pages and the ways to lose one. A surrogate pair
// is two wide units but one character, so it gives a single question mark. The names become test
// names and so must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, Conversion,
    testing::Values(
        ConversionCase{"AsciiUnchanged", L"+46705550123", 437, "+46705550123", true},
        ConversionCase{"Empty", L"", 437, "", true},
        ConversionCase{"UmlautIn437", L"M\u00FCller", 437, "M\x81ller", true},
        ConversionCase{"UmlautIn850", L"M\u00FCller", 850, "M\x81ller", true},
        // The ANSI code page the C runtime's argv is in puts it elsewhere.
        ConversionCase{"UmlautIn1252", L"M\u00FCller", 1252, "M\xFCller", true},
        ConversionCase{"SlashedOIn850", L"\u00F8", 850, "\x9B", true},
        // Best fit would make these "o" and "c".
        ConversionCase{"SlashedOLackingIn437", L"\u00F8", 437, "?", false},
        ConversionCase{"OnlyTheLackingOneMarked", L"Nov\u00E1\u010Dek", 437, "Nov\xA0?ek", false},
        ConversionCase{"AQuestionMarkIsNoLoss", L"?", 437, "?", true},
        ConversionCase{"APairBeyondTheBmpIsOneCharacter", L"a\U0001F600b", 437, "a?b", false},
        ConversionCase{"ALoneSurrogate", L"a\xD800", 437, "a?", false},
        ConversionCase{"Utf8", L"M\u00FCller", CP_UTF8, "M\xC3\xBCller", true},
        ConversionCase{"ALoneSurrogateInUtf8", L"a\xDC00", CP_UTF8, "a?", false}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

TEST(Arguments, AllInTheCodePageAreExact) {
  const std::vector<std::wstring> wide{L"--hold", L"M\u00FCller", L"4711"};
  const ProgramArguments arguments = argumentsInCodePage(wide, 437);
  EXPECT_EQ(arguments.values, (std::vector<std::string>{"--hold", "M\x81ller", "4711"}));
  EXPECT_FALSE(arguments.inexact);
}

TEST(Arguments, TheFirstThatLosesACharacterIsNamed) {
  const std::vector<std::wstring> wide{L"--hold", L"\u00F8", L"A", L"\u010D"};
  // Two of the four arguments lose a character. All are still converted, but only the first loss
  // is reported, counted from 1 and shown in its converted form.
  const ProgramArguments arguments = argumentsInCodePage(wide, 437);
  EXPECT_EQ(arguments.values, (std::vector<std::string>{"--hold", "?", "A", "?"}));
  EXPECT_EQ(arguments.inexact, "argument 2, ?, holds a character that code page 437 lacks");
}

TEST(Arguments, NoneAtAll) {
  const ProgramArguments arguments = argumentsInCodePage({}, 437);
  EXPECT_TRUE(arguments.values.empty());
  EXPECT_FALSE(arguments.inexact);
}

struct TypedCase {
  const char* name;
  std::wstring typed;
  // True when the console treats control keys itself; it decides whether a leading Ctrl+Z ends the
  // input or is passed on as a byte.
  bool processedInput;
  std::string bytes;
};
void PrintTo(const TypedCase& row, std::ostream* out) { *out << row.name; }

class Typed : public testing::TestWithParam<TypedCase> {};

TEST_P(Typed, ReadsAsDosGaveIt) {
  const TypedCase& row = GetParam();
  EXPECT_EQ(typedInCodePage(row.typed, 437, row.processedInput), row.bytes);
}

// The expected NUL needs an explicit length of 3, since a string built from the bare literal would
// stop at once and be empty. The literals with \x1A are split before the A because a hexadecimal
// escape takes in every hex digit that follows.
INSTANTIATE_TEST_SUITE_P(
    Lines, Typed,
    testing::Values(
        TypedCase{"ALine", L"M\u00FCller\r\n", true, "M\x81ller\r\n"},
        // No id may hold a NUL: the line is refused, never held as "?".
        TypedCase{"ALackingCharacterIsNul", L"\u00F8\r\n", true, std::string("\0\r\n", 3)},
        TypedCase{"CtrlZFirstIsTheEnd", L"\x1A" L"A\r\n", true, ""},
        TypedCase{"CtrlZRawIsAByte", L"\x1A" L"A", false, "\x1A" "A"},
        TypedCase{"CtrlZLaterIsAByte", L"A\x1A\r\n", true, "A\x1A\r\n"}),
    [](const testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvarn::dos::win32
