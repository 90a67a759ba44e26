#pragma once

#include <string>
#include <string_view>

#include "list/ListLayout.h"

namespace tolvarn::test {

// The layout the item reader gives a list of one item a line, each line
// ended by CR LF: an item spans its line and its line end, and the first
// "EOF" is the marker. Enough for the change arithmetic, which reads
// nothing but the layout.
inline ListLayout simpleLayout(std::string_view text) {
  ListLayout list;
  list.bytes = std::string(text);
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find("\r\n", from);
    end = end == std::string_view::npos ? text.size() : end + 2;
    std::string value(text.substr(from, end - from));
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
    if (!list.marker && value == "EOF") list.marker = list.items.size();
    list.items.push_back({value, from, end});
    from = end;
  }
  list.read = list.size = text.size();
  return list;
}

}  // namespace tolvarn::test
