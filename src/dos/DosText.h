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

// Text as the bytes a file or device receives, unchanged.
inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace tolvarn::dos
