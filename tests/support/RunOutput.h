#pragma once

// What a run of the built program writes, as regular expressions for the
// tests to match its standard output and its activity log against.

#include <string>
#include <vector>

#include "support/Raised.h"

namespace tolvarn::test {

// A date text and a time text, whenever the run was.
inline const std::string DatePattern = "[01][0-9]-[0-3][0-9]-[0-9]{4}";
inline const std::string TimePattern = "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]";

// The header a new activity log starts with: its line and the blank line.
inline const std::string LogHeader = "\\*\\*\\*\\* TOLVARN LOG Created on " + DatePattern + " at " +
                                     TimePattern + " \\*\\*\\*\\*\r\n \r\n";

// The activity log's line for one fax; `sender` is a regular expression.
inline std::string logEntry(const std::string& sender, bool forwarded) {
  return "Fax received at " + TimePattern + " on " + DatePattern + " from " + sender +
         (forwarded ? " was forwarded" : " was not forwarded") + "\r\n";
}

// Lines shown on the screen as they reach a redirected standard output.
inline std::string shownLines(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& text : texts) out += regexQuote(text) + "\r\n";
  return out;
}

// The banner of the report: the version line and the maker's notice.
inline const std::string BannerLines = "TOLVARN V1\\.00 beta\r\n[^\r\n]{1,79}\r\n";

}  // namespace tolvarn::test
