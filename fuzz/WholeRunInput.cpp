#include "WholeRunInput.h"

#include <array>
#include <string_view>
#include <vector>

namespace tolvarn::fuzz {

namespace {

constexpr std::size_t HeaderSize = 5;
constexpr std::string_view SectionEnd = "\n%%\n";

// The four files of a run as the drives hold them: host path relative to
// the scratch directory, and DOS directory and name on drive C. The fax log
// and the number list lie in the root, so that C:\NAME.EXT names them.
struct Fixture {
  std::string_view hostPath;
  std::string_view dosDirectory;  // below C:\, with its trailing backslash
  std::string_view name;
};
constexpr Fixture FaxLog{"C/FAXIN.LOG", "", "FAXIN.LOG"};
constexpr Fixture NumberList{"C/NUMBERS.TXT", "", "NUMBERS.TXT"};
constexpr Fixture ActivityLog{"C/LOG/TOLVARN.LOG", "LOG\\", "TOLVARN.LOG"};
constexpr Fixture Configuration{"C/TOLVARN.CFG", "", "TOLVARN.CFG"};
constexpr std::array<Fixture, 4> Fixtures{FaxLog, NumberList, ActivityLog, Configuration};

// The bits of a path choice byte above its form.
constexpr std::uint8_t Quoted = 0x10;
constexpr std::uint8_t SmallLetters = 0x20;
constexpr std::uint8_t Blanks = 0x40;
constexpr std::uint8_t CommaEnd = 0x80;
constexpr std::uint8_t FuzzedForm = 7;

struct ConfiguredPath {
  std::string text;
  std::optional<std::string> file;  // as WholeRunInput's faxLogFile
};

std::string joined(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string text(a);
  text += b;
  text += c;
  return text;
}

// Without the bytes that end or quote an item, a fuzzed path stays one item
// of the configuration, and the paths after it keep their places.
std::string oneItem(std::string_view line) {
  std::string text;
  for (char c : line) {
    if (c != ',' && c != '"' && c != '\r' && c != '\x1A') text += c;
  }
  return text;
}

// The forms: 0-5 name the path's own file as C:\DIR\NAME, DIR\NAME, C:DIR\NAME,
// NOWHERE\..\DIR\NAME, /DIR/NAME and with a fourth extension character; 6 a
// wildcard; 7 a fuzzed line; 8-11 another of the four files; 12 a missing
// directory, 13 drive D:, 14 a drive that does not exist, 15 the empty path.
ConfiguredPath pathOfForm(std::uint8_t form, const Fixture& own, std::string_view& fuzzedLines) {
  const std::string ownPath(own.hostPath);
  const std::string place = joined(own.dosDirectory, own.name);
  switch (form) {
    case 0:
      return {joined("C:\\", place), ownPath};
    case 1:
      return {place, ownPath};
    case 2:
      return {joined("C:", place), ownPath};
    case 3:
      return {joined("NOWHERE\\..\\", place), ownPath};
    case 4: {
      std::string text = joined("/", place);
      for (char& c : text) c = c == '\\' ? '/' : c;
      return {text, ownPath};
    }
    case 5:
      return {joined("C:\\", place, "XY"), ownPath};  // the extension keeps three
    case 6:
      return {joined("C:\\", own.dosDirectory, joined("?", own.name.substr(1))), ""};
    case FuzzedForm: {
      const std::size_t end = fuzzedLines.find('\n');
      const std::string text = oneItem(fuzzedLines.substr(0, end));
      fuzzedLines =
          end == std::string_view::npos ? std::string_view() : fuzzedLines.substr(end + 1);
      return {text, std::nullopt};
    }
    case 8:
    case 9:
    case 10:
    case 11: {
      const Fixture& other = Fixtures[form - 8];
      return {joined("C:\\", other.dosDirectory, other.name), std::string(other.hostPath)};
    }
    case 12:
      return {joined("C:\\NOWHERE\\", own.name), ""};
    case 13:
      return {joined("D:\\", own.name), joined("D/", own.name)};
    case 14:
      return {joined("E:\\", own.name), ""};
    default:
      return {"", ""};
  }
}

// One line (or comma-ended part of a line) of a made TOLVARN.CFG.
std::string configuredItem(std::uint8_t choice, std::string path) {
  if ((choice & SmallLetters) != 0) {
    for (char& c : path) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // Blanks that the item reader drops: spaces before an item, spaces and
  // tabs before an unquoted value, spaces after one; inside quotes the
  // trailing spaces stay and the full file name drops them.
  const bool blanks = (choice & Blanks) != 0;
  std::string item;
  if ((choice & Quoted) != 0) {
    item = blanks ? joined("  \"", path, "  \"  ") : joined("\"", path, "\"");
  } else {
    item = blanks ? joined(" \t", path, "  ") : path;
  }
  item += (choice & CommaEnd) != 0 ? "," : "\r\n";
  return item;
}

std::vector<std::string_view> sectionsOf(std::string_view rest) {
  std::vector<std::string_view> sections;
  while (sections.size() < 3) {
    const std::size_t end = rest.find(SectionEnd);
    if (end == std::string_view::npos) break;
    sections.push_back(rest.substr(0, end));
    rest.remove_prefix(end + SectionEnd.size());
  }
  sections.push_back(rest);
  sections.resize(4);
  return sections;
}

WholeRunInput::HostFile hostFile(const Fixture& fixture, std::string_view bytes, bool present,
                                 bool readOnly) {
  WholeRunInput::HostFile file;
  file.path = fixture.hostPath;
  if (present) file.bytes = std::string(bytes);
  file.readOnly = readOnly;
  return file;
}

}  // namespace

WholeRunInput parseWholeRunInput(std::span<const std::uint8_t> data) {
  std::array<std::uint8_t, HeaderSize> header{};
  for (std::size_t i = 0; i < HeaderSize && i < data.size(); ++i) header[i] = data[i];
  const std::size_t restStart = std::min(data.size(), HeaderSize);
  const std::string_view rest(reinterpret_cast<const char*>(data.data()) + restStart,
                              data.size() - restStart);
  const std::vector<std::string_view> sections = sectionsOf(rest);

  const int priorLog = header[0] & 0x03;
  const int faxLog = (header[0] >> 2) & 0x03;
  const int numberList = (header[0] >> 4) & 0x03;
  const int configuration = (header[0] >> 6) & 0x03;

  WholeRunInput input;
  input.priorLog = hostFile(ActivityLog, sections[3], priorLog != 0, priorLog == 3);
  input.faxLog = hostFile(FaxLog, sections[1], faxLog != 3, faxLog == 2);
  input.numberList = hostFile(NumberList, sections[2], numberList != 3, false);
  if ((header[4] & 0x03) == 0x03) input.version = dos::Version{2, 11};

  input.configuration = hostFile(Configuration, sections[0], configuration != 3, false);
  if (configuration == 3) {
    // The run stops before it reads a path: none of them names a file.
    input.faxLogFile = input.numberListFile = input.activityLogFile = "";
  } else if (configuration == 2) {
    input.faxLogFile = input.numberListFile = input.activityLogFile = std::nullopt;
  } else {
    std::string_view fuzzedLines = sections[0];
    const std::array<const Fixture*, 3> owners{&FaxLog, &NumberList, &ActivityLog};
    const std::array<std::optional<std::string>*, 3> files{&input.faxLogFile, &input.numberListFile,
                                                           &input.activityLogFile};
    std::string text;
    for (std::size_t i = 0; i < owners.size(); ++i) {
      const std::uint8_t choice = header[1 + i];
      ConfiguredPath path = pathOfForm(choice & 0x0F, *owners[i], fuzzedLines);
      text += configuredItem(choice, std::move(path.text));
      *files[i] = std::move(path.file);
    }
    input.configuration.bytes = text;
  }
  return input;
}

}  // namespace tolvarn::fuzz
