#include "dos/win32/CodePageText.h"

#include <windows.h>

namespace tolvarn::dos::win32 {

namespace {

// The bytes of the text, or nothing when a character has none. UTF-8 takes
// neither the best-fit flag nor the used-default answer: it reports a lone
// surrogate as a failure instead.
bool convert(std::wstring_view text, UINT codePage, std::string& bytes) {
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  const int size = static_cast<int>(text.size());
  BOOL lossy = FALSE;
  BOOL* lossyAnswer = utf8 ? nullptr : &lossy;
  const int length =
      WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, lossyAnswer);
  if (length <= 0 || lossy) return false;
  bytes.resize(static_cast<std::size_t>(length));
  WideCharToMultiByte(codePage, flags, text.data(), size, bytes.data(), length, nullptr,
                      lossyAnswer);
  return true;
}

bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

CodePageText inCodePage(std::wstring_view text, unsigned codePage, char missing) {
  CodePageText result;
  if (text.empty() || convert(text, codePage, result.bytes)) return result;
  // Something is missing: character by character, to mark just those.
  result.bytes.clear();
  result.exact = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 1;
    if (isHighSurrogate(text[at]) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
      length = 2;
    }
    std::string character;
    if (convert(text.substr(at, length), codePage, character)) {
      result.bytes += character;
    } else {
      result.bytes += missing;
    }
    at += length;
  }
  return result;
}

}  // namespace tolvarn::dos::win32
