#include "dos/msdos/CommandLine.h"

#include <dosrt.h>

#include <algorithm>

namespace tolvarn::dos::msdos {

namespace {

constexpr std::uint32_t TailLengthAt = 0x80;
constexpr std::size_t MostTailBytes = 127;

}  // namespace

std::vector<std::string> argumentsOfTail(std::string_view tail) {
  tail = tail.substr(0, tail.find('\r'));
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (char c : tail) {
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

ProgramArguments pspArguments() {
  const volatile std::uint8_t* psp = dosrt_conventional(dosrt_psp_segment() * 16u);
  const std::size_t length = std::min<std::size_t>(psp[TailLengthAt], MostTailBytes);
  std::string tail(length, '\0');
  for (std::size_t i = 0; i < length; ++i) tail[i] = static_cast<char>(psp[TailLengthAt + 1 + i]);
  // Bytes as DOS gave them: the command line is in the files' code page.
  return ProgramArguments{argumentsOfTail(tail), std::nullopt};
}

}  // namespace tolvarn::dos::msdos
