/*
 * Looks up a variable by copying the environment block out of conventional memory, then searching
 * the copy string by string.
 */
#include "dos/msdos/Environment.h"

#include <dosrt.h>

#include "dos/DosText.h"

namespace tolvarn::dos::msdos {

namespace {

constexpr std::uint32_t EnvironmentSegmentAt = 0x2C;
// An environment block is at most 32 KiB.
constexpr std::size_t MostEnvironmentBytes = 32768;

}  // namespace

std::optional<std::string> variableIn(std::string_view block, std::string_view name) {
  while (!block.empty() && block.front() != '\0') {
    const std::size_t end = block.find('\0');
    const std::string_view entry = block.substr(0, end);
    const std::size_t equals = entry.find('=');
    // An entry without an equals sign is passed over, and the first match wins. A variable set to
    // nothing gives an empty string, not nullopt.
    if (equals != std::string_view::npos && sameIgnoringCase(entry.substr(0, equals), name)) {
      return std::string(entry.substr(equals + 1));
    }
    if (end == std::string_view::npos) break;
    block.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::optional<std::string> environmentVariable(std::string_view name) {
  const volatile std::uint8_t* psp = dosrt_conventional(dosrt_psp_segment() * 16u);
  const std::uint32_t segment = psp[EnvironmentSegmentAt] | (psp[EnvironmentSegmentAt + 1] << 8);
  // Segment 0 means the program has no environment block.
  if (segment == 0) return std::nullopt;
  const volatile std::uint8_t* at = dosrt_conventional(segment * 16u);
  // Up to the empty string that ends the block.
  std::string block;
  for (std::size_t i = 0; i < MostEnvironmentBytes; ++i) {
    block += static_cast<char>(at[i]);
    // A NUL right after another NUL, or at the very start, is the empty string: A=1 ends at i = 4,
    // its own NUL being at 3.
    if (at[i] == 0 && (i == 0 || at[i - 1] == 0)) break;
  }
  return variableIn(block, name);
}

}  // namespace tolvarn::dos::msdos
