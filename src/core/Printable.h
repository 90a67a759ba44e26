#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/HostAccess.h"

namespace tolvarn {

// What becomes of the bytes from 80h up in text shown to a user: escaped
// where they would not show as the letters they are (a UTF-8 terminal), or
// kept where the host shows every one as a letter of the files' own code
// page (the OEM one on Windows). Control bytes are escaped either way.
enum class BeyondAscii : std::uint8_t { Escaped, Shown };

// How the host shows them, for the answers an option prints.
inline BeyondAscii beyondAsciiOf(dos::HostAccess& host) {
  return host.lettersBeyondAsciiShow() ? BeyondAscii::Shown : BeyondAscii::Escaped;
}

// Text as a user can read it back in a terminal or a log: a tab, a line end
// and any other byte that would not show written as an escape (\t, \x1A); a
// backslash stays itself, as in a DOS path.
std::string printable(std::string_view text, BeyondAscii beyond = BeyondAscii::Escaped);
// A host's name of a file as the console or terminal shows it: control
// bytes as escapes like printable's, letters beyond ASCII as they are (the
// OEM code page's on Windows, UTF-8's elsewhere), except the UTF-8 form of
// the C1 controls, which some terminals act on.
std::string printableName(std::string_view name);
// The same in double quotes, for a text whose blanks matter.
std::string inQuotes(std::string_view text, BeyondAscii beyond = BeyondAscii::Escaped);
// A list entry or sender id as a user reads it: in quotes when it is empty
// or blanks at its ends count.
std::string shownEntry(std::string_view entry, BeyondAscii beyond = BeyondAscii::Escaped);

}  // namespace tolvarn
