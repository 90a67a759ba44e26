/*
 * Turns characters typed at the console into OEM bytes for reads of whatever size. The console is
 * asked only when pending is empty; otherwise a read is served from what is left over. The caller
 * must therefore pass the same pending to each read of one input, or the rest of a line is lost.
 */
#include "dos/win32/ConsoleInput.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "dos/DosText.h"
#include "dos/win32/CodePageText.h"
#include "dos/win32/ErrorTable.h"

namespace tolvarn::dos::win32 {

namespace {

// Two at least, so that a character beyond the BMP arrives as one pair.
constexpr std::size_t FewestCharacters = 2;
constexpr std::size_t MostCharacters = 4096;

std::size_t takePending(std::string& pending, std::span<std::uint8_t> buffer) {
  const std::size_t count = std::min(pending.size(), buffer.size());
  std::memcpy(buffer.data(), pending.data(), count);
  pending.erase(0, count);
  return count;
}

}  // namespace

std::string typedInCodePage(std::wstring_view typed, unsigned codePage, bool processedInput) {
  // Only a Ctrl-Z in first place empties the read; one further on is converted with the rest.
  if (processedInput && !typed.empty() && typed.front() == wchar_t{EndOfFileByte}) return {};
  return inCodePage(typed, codePage, MissingTypedCharacter).bytes;
}

Result<std::size_t> readConsoleInOem(void* console, std::span<std::uint8_t> buffer,
                                     std::string& pending) {
  // Returns before the console is asked, which could otherwise wait for typing.
  if (buffer.empty()) return std::size_t{0};
  if (pending.empty()) {
    std::vector<wchar_t> typed(std::clamp(buffer.size(), FewestCharacters, MostCharacters));
    DWORD count = 0;
    if (!ReadConsoleW(console, typed.data(), static_cast<DWORD>(typed.size()), &count, nullptr)) {
      Error error = errorFromWin32(GetLastError());
      error.onCharacterDevice = true;
      return error;
    }
    DWORD mode = 0;
    GetConsoleMode(console, &mode);
    pending = typedInCodePage(std::wstring_view(typed.data(), count), GetOEMCP(),
                              (mode & ENABLE_PROCESSED_INPUT) != 0);
  }
  // With nothing pending, as after a leading Ctrl-Z, the count is 0.
  return takePending(pending, buffer);
}

}  // namespace tolvarn::dos::win32
