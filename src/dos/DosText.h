#pragma once

// The small rules of DOS text that the program and its hosts share: letter
// case, path separators, wildcards, the end-of-file byte and the line end.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolvarn::dos {

constexpr std::string_view LineEnd = "\r\n";
// Reading stops at this byte; nothing ever writes it into a file.
constexpr std::uint8_t EndOfFileByte = 0x1A;

// DOS folds only the ASCII letters.
constexpr char capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string capitals(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = capital(c);
  return result;
}

constexpr bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (capital(a[i]) != capital(b[i])) return false;
  }
  return true;
}

// DOS takes the forward slash as well as the backslash.
constexpr bool isSeparator(char c) { return c == '\\' || c == '/'; }

constexpr bool hasWildcard(std::string_view name) { return name.find_first_of("*?") != name.npos; }

// Whether a name's last component is one of DOS's own devices, which hold
// in every directory and with any extension: NUL, CON, AUX, COM1 to COM4,
// PRN, LPT1 to LPT3.
constexpr bool namesDosDevice(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/:");
  std::string_view last = separator == name.npos ? name : name.substr(separator + 1);
  last = last.substr(0, last.find('.'));
  for (std::string_view device : {"NUL", "CON", "AUX", "COM1", "COM2", "COM3", "COM4", "PRN",
                                  "LPT1", "LPT2", "LPT3"}) {
    if (sameIgnoringCase(last, device)) return true;
  }
  return false;
}

// Characters a DOS file name may hold (the dot separates, so it is not one).
constexpr bool isNameCharacter(unsigned char c) {
  return c >= 0x20 && std::string_view("\"+,:;<=>[]|*?/\\.").find(static_cast<char>(c)) ==
                          std::string_view::npos;
}

// Whether a name is a valid 8.3 name: a base of 1 to 8 and an extension of
// 1 to 3 name characters, not starting with a blank.
constexpr bool isShortName(std::string_view name) {
  if (name.empty() || name[0] == ' ') return false;
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) return false;
  for (char c : base) {
    if (!isNameCharacter(static_cast<unsigned char>(c))) return false;
  }
  for (char c : extension) {
    if (!isNameCharacter(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Text as the bytes a file or device receives, unchanged.
inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace tolvarn::dos
