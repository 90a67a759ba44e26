/*
 * Cuts pieces from a text, checking the signs of counts before they become unsigned sizes.
 */
#include "core/Text.h"

#include "errors/RaiseError.h"

namespace tolvarn {

std::string rightText(std::string_view text, int n) {
  if (n < 0) RaiseError(error::IllegalFunctionCall);
  const auto count = static_cast<std::size_t>(n);
  if (count >= text.size()) return std::string(text);
  return std::string(text.substr(text.size() - count));
}

std::string middleText(std::string_view text, int start, int n) {
  if (start < 1 || n < 0) RaiseError(error::IllegalFunctionCall);
  const auto from = static_cast<std::size_t>(start - 1);
  // substr throws when its start exceeds the size. For "ABCDE", 4, 9, from is 3 and "DE" results.
  if (from >= text.size()) return {};
  return std::string(text.substr(from, static_cast<std::size_t>(n)));
}

}  // namespace tolvarn
