#pragma once

#include <string>
#include <string_view>

namespace tolvarn {

// Text as a user can read it back in a terminal or a log: a tab, a line end
// and any other byte that would not show written as an escape (\t, \x1A); a
// backslash stays itself, as in a DOS path.
std::string printable(std::string_view text);
// A host's name of a file as the console or terminal shows it: control
// bytes as escapes like printable's, letters beyond ASCII as they are (the
// OEM code page's on Windows, UTF-8's elsewhere), except the UTF-8 form of
// the C1 controls, which some terminals act on.
std::string printableName(std::string_view name);
// The same in double quotes, for a text whose blanks matter.
std::string inQuotes(std::string_view text);
// A list entry or sender id as a user reads it: in quotes when it is empty
// or blanks at its ends count.
std::string shownEntry(std::string_view entry);

}  // namespace tolvarn
