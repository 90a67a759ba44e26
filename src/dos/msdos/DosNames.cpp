#include "dos/msdos/DosNames.h"

#include <array>

#include "dos/DosText.h"

namespace tolvarn::dos::msdos {

namespace {

constexpr std::uint64_t DigestBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t DigestPrime = 0x100000001b3ULL;

// FNV-1a over the name in capitals: DOS folds the case of every name.
std::uint64_t digestOf(std::string_view text) {
  std::uint64_t digest = DigestBasis;
  for (char c : text) {
    digest ^= static_cast<unsigned char>(capital(c));
    digest *= DigestPrime;
  }
  return digest;
}

constexpr std::array<std::string_view, 12> Devices = {
    "NUL", "CON", "AUX", "PRN", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

std::size_t lastSeparator(std::string_view name) { return name.find_last_of("\\/:"); }

}  // namespace

FileId fileIdOf(std::string_view trueName) {
  FileId id;
  if (trueName.size() >= 2 && trueName[1] == ':') {
    id.volume = static_cast<unsigned char>(capital(trueName[0]));
  } else if (trueName.starts_with("\\\\")) {
    // \\SERVER\SHARE\...: the share is the volume.
    std::size_t end = trueName.find('\\', 2);
    if (end != std::string_view::npos) end = trueName.find('\\', end + 1);
    id.volume = digestOf(trueName.substr(0, end));
  }
  id.index = digestOf(trueName);
  return id;
}

bool isDeviceTrueName(std::string_view trueName) {
  return trueName.size() > 3 && trueName[1] == ':' && trueName[2] == '/';
}

bool isDeviceName(std::string_view name) {
  const std::size_t split = lastSeparator(name);
  std::string_view last = split == std::string_view::npos ? name : name.substr(split + 1);
  last = last.substr(0, last.find('.'));
  for (std::string_view device : Devices) {
    if (sameIgnoringCase(last, device)) return true;
  }
  return false;
}

bool isRootTrueName(std::string_view trueName) {
  if (trueName.size() == 3 && trueName[1] == ':' && isSeparator(trueName[2])) return true;
  if (!trueName.starts_with("\\\\")) return false;
  if (trueName.ends_with('\\')) trueName.remove_suffix(1);
  // The server, then the share, and nothing after it.
  const std::size_t share = trueName.find('\\', 2);
  return share != std::string_view::npos && share > 2 && share + 1 < trueName.size() &&
         trueName.find('\\', share + 1) == std::string_view::npos;
}

std::string directoryOf(std::string_view name) {
  const std::size_t split = lastSeparator(name);
  if (split == std::string_view::npos) return {};
  // "C:\NAME" and "\NAME" keep their separator: without it they would name
  // the current directory instead of the root.
  const bool root = name[split] == ':' || split == 0 || (split == 2 && name[1] == ':');
  return std::string(name.substr(0, root ? split + 1 : split));
}

std::string lastComponentOf(std::string_view name) {
  const std::size_t split = lastSeparator(name);
  return std::string(split == std::string_view::npos ? name : name.substr(split + 1));
}

std::string asPrefix(std::string directory) {
  if (!directory.empty() && !isSeparator(directory.back()) && directory.back() != ':') {
    directory += '\\';
  }
  return directory;
}

ChangeNames changeNamesOf(std::string_view name) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  const std::uint64_t digest = digestOf(lastComponentOf(name));
  std::string base(8, '0');
  for (int i = 0; i < 8; ++i) base[static_cast<std::size_t>(i)] = Hex[(digest >> (4 * i)) & 0xF];
  const std::string stem = asPrefix(directoryOf(name)) + base;
  return ChangeNames{stem + ".$LK", stem + ".$NW", stem + ".$OL"};
}

}  // namespace tolvarn::dos::msdos
