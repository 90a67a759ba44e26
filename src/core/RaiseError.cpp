#include "core/RaiseError.h"

#include <string_view>

namespace tolvarn {

namespace {

// A fixed pair per raising place: the segment from the function's name, the
// offset from the line, so the same failure always shows the same address.
std::uint16_t segmentOf(std::string_view function) {
  std::uint32_t hash = 2166136261u;
  for (char c : function) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

void RaiseError(ErrorNumber number, std::source_location where) {
  throw RaisedError{number, segmentOf(where.function_name()),
                    static_cast<std::uint16_t>(where.line() * 4 + where.column())};
}

}  // namespace tolvarn
