#pragma once

#include <string>
#include <string_view>

namespace tolvarn::dos::win32 {

// Text of the wide world in a code page of bytes.
struct CodePageText {
  std::string bytes;
  // False when a character had no byte form there: it stands as `missing`.
  bool exact = true;
};

// Never a look-alike: a character the code page lacks (or a lone surrogate)
// becomes `missing`, so that an id typed as "é" cannot turn into "e".
CodePageText inCodePage(std::wstring_view text, unsigned codePage, char missing);

}  // namespace tolvarn::dos::win32
