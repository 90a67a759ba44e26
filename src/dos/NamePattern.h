#pragma once

// DOS's own matching of an 8.3 name against a search pattern, which both
// hosts use instead of the system's (whose `?` and `*.` rules differ from
// DOS's, and Wine's differ again).

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "dos/DosText.h"

namespace tolvarn::dos {

// A name and extension as the DOS directory holds them: 8 and 3 characters,
// padded with blanks. A pattern's `*` becomes `?` to the end of its field.
using NameTemplate = std::array<char, 11>;

namespace detail {
inline void fillField(char* field, std::size_t width, std::string_view text) {
  for (std::size_t i = 0; i < width && i < text.size(); ++i) {
    if (text[i] == '*') {
      std::fill(field + i, field + width, '?');
      return;
    }
    field[i] = capital(text[i]);
  }
}
}  // namespace detail

inline NameTemplate templateOf(std::string_view name) {
  NameTemplate result;
  result.fill(' ');
  const std::size_t dot = name.find('.');
  detail::fillField(result.data(), 8, name.substr(0, dot));
  if (dot != name.npos) detail::fillField(result.data() + 8, 3, name.substr(dot + 1));
  return result;
}

// A `?` matches any character, a blank included, so "A?.B" finds "A.B".
inline bool matches(const NameTemplate& pattern, const NameTemplate& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

}  // namespace tolvarn::dos
