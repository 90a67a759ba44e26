#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "operator/OptionTable.h"

namespace tolvarn {

// One word of the command line, read by the GNU forms: "--name=VALUE" and
// "--name VALUE" alike; "--" ends the options, and every word after it is an
// operand, even one that begins with "-"; "-" is an operand.
struct OptionWord {
  enum class Kind { Option, Operand, Refusal };
  Kind kind = Kind::Operand;
  const OptionRow* row = nullptr;  // Option: its row of the table
  std::string text;       // Option: its value; Operand: the word; Refusal: why
  bool afterEnd = false;  // Operand: it stood after "--"
};

// The words in order; the first fault ends them with a Refusal: an option
// that is not in the table (an abbreviation of one among them), a value
// missing, or a value given to an option that takes none.
std::vector<OptionWord> optionWords(std::span<const std::string> arguments,
                                    std::span<const OptionRow> rows);

}  // namespace tolvarn
