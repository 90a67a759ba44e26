#pragma once

#include <string>

#include "errors/RaiseError.h"

namespace tolvarn::test {

// The number a call raises, or error::None when it returns.
template <typename Call>
ErrorNumber raisedBy(Call&& call) {
  try {
    call();
  } catch (const RaisedError& raised) {
    return raised.number;
  }
  return error::None;
}

// The text as a regular expression that matches exactly it.
inline std::string regexQuote(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace tolvarn::test
