#include "errors/RaiseError.h"

#include <string_view>

namespace tolvarn {

namespace {

// A fixed pair per raising place: the segment from the source file's name,
// the offset from the line, so the same failure always shows the same
// address, whichever compiler built the program and from whichever folder
// (a function's name as a compiler spells it differs by compiler).
std::uint16_t segmentOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (char c : file) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

void RaiseError(ErrorNumber number, SourcePlace where) {
  throw RaisedError{number, segmentOf(where.file), static_cast<std::uint16_t>(where.line)};
}

}  // namespace tolvarn
