#include "core/Printable.h"

#include <cstdio>

namespace tolvarn {

std::string printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

std::string inQuotes(std::string_view text) {
  // Built in place: GCC 12 at -O3 takes "\"" + a temporary for an overlapping copy.
  std::string quoted(1, '"');
  quoted += printable(text);
  quoted += '"';
  return quoted;
}

std::string shownEntry(std::string_view entry) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (entry.empty() || blank(entry.front()) || blank(entry.back())) return inQuotes(entry);
  return printable(entry);
}

}  // namespace tolvarn
