/*
 * Rewrites raw bytes so that control bytes become visible escapes. printable decides byte by byte,
 * and the other public functions build on it: printableName hands it single ASCII bytes, inQuotes
 * wraps its result, and shownEntry picks between the two. No state is kept between calls.
 */
#include "core/Printable.h"

#include <cstdio>

namespace tolvarn {

namespace {

void appendEscape(std::string& out, unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  out += escape;
}

}  // namespace

std::string printable(std::string_view text, BeyondAscii beyond) {
  std::string out;
  for (char c : text) {
    // Where char is signed, bytes from 80h up are negative and would pass for control bytes below
    // 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte == 0x7F || (byte > 0x7F && beyond == BeyondAscii::Escaped)) {
      appendEscape(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

std::string printableName(std::string_view name) {
  constexpr unsigned char C1Lead = 0xC2;
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // C2 85 becomes \xC2\x85, while C2 A9 stays a letter; a C2 at the very end has no partner and
    // is copied.
    const bool c1 = byte == C1Lead && i + 1 < name.size() &&
                    static_cast<unsigned char>(name[i + 1]) < 0xA0 &&
                    static_cast<unsigned char>(name[i + 1]) >= 0x80;
    if (byte < 0x80) {
      out += printable(name.substr(i, 1));
    } else if (c1) {
      appendEscape(out, byte);
      // The increment consumes the second byte, which would otherwise be copied raw next round.
      appendEscape(out, static_cast<unsigned char>(name[++i]));
    } else {
      out += name[i];
    }
  }
  return out;
}

std::string inQuotes(std::string_view text, BeyondAscii beyond) {
  // Built in place: GCC 12 at -O3 takes "\"" + a temporary for an overlapping copy.
  std::string quoted(1, '"');
  quoted += printable(text, beyond);
  quoted += '"';
  return quoted;
}

std::string shownEntry(std::string_view entry, BeyondAscii beyond) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  // The empty test must come first, since front and back need at least one byte.
  if (entry.empty() || blank(entry.front()) || blank(entry.back())) return inQuotes(entry, beyond);
  return printable(entry, beyond);
}

}  // namespace tolvarn
