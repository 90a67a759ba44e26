/*
 * Sorts the arguments into options, operands and at most one refusal, in a single pass. Each word
 * is classed first, then an option is looked up by exact name among the rows given, and its value
 * comes from after "=" or from the next argument. A fault ends the pass, so a refusal is the last
 * word of the result.
 */
#include "operator/OptionWords.h"

namespace tolvarn {

namespace {

constexpr std::string_view EndOfOptions = "--";

const OptionRow* rowNamed(std::span<const OptionRow> rows, std::string_view name) {
  for (const OptionRow& row : rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// An unknown long option that begins one or more of the table's is named
// with them, so that the user sees why it was not taken.
std::string unknown(std::span<const OptionRow> rows, std::string_view name) {
  std::string why = "unknown option " + std::string(name);
  if (!name.starts_with("--")) return why;
  std::string meant;
  for (const OptionRow& row : rows) {
    // Matches are joined in table order: "--by" is answered with "--by-day or --by-week or
    // --by-month".
    if (!row.name.starts_with(name)) continue;
    meant += meant.empty() ? "" : " or ";
    meant += row.name;
  }
  if (!meant.empty()) why += " (options are written out whole: " + meant + ")";
  return why;
}

OptionWord refusal(std::string why) {
  return {OptionWord::Kind::Refusal, {}, std::move(why), false};
}

// A lone "-" and an empty word are operands, and so is a path such as "/log", since "/?" is the
// only slash form taken. "--" passes as an option, so the caller tests for it before any lookup.
bool isOption(std::string_view word) { return word.size() > 1 && (word[0] == '-' || word == "/?"); }

}  // namespace

std::vector<OptionWord> optionWords(std::span<const std::string> arguments,
                                    std::span<const OptionRow> rows) {
  std::vector<OptionWord> words;
  bool ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (ended || !isOption(word)) {
      words.push_back({OptionWord::Kind::Operand, {}, word, ended});
      continue;
    }
    if (word == EndOfOptions) {
      ended = true;
      continue;
    }
    // Only a long option carries its value after "=".
    const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
    const std::string_view name = std::string_view(word).substr(0, equals);
    const OptionRow* row = rowNamed(rows, name);
    if (row == nullptr) {
      words.push_back(refusal(unknown(rows, name)));
      return words;
    }
    if (row->value.empty()) {
      // Tests for the "=" itself, so "--csv=" is refused too.
      if (equals != std::string::npos) {
        words.push_back(refusal(std::string(name) + " takes no value (" + word + ")"));
        return words;
      }
      words.push_back({OptionWord::Kind::Option, row, {}, false});
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next word is taken whatever it looks like, so "--since --csv" makes "--csv" the value;
      // advancing i keeps it from being read again.
      value = arguments[++i];
    }
    // Catches both "--since=" and "--since" as the last argument.
    if (value.empty()) {
      words.push_back(refusal(std::string(name) + " needs " + std::string(row->value)));
      return words;
    }
    words.push_back({OptionWord::Kind::Option, row, std::move(value), false});
  }
  return words;
}

}  // namespace tolvarn
