#include "dos/win32/CommandLine.h"

#include <windows.h>

#include <vector>

#include "dos/win32/CodePageText.h"

namespace {

// msvcrt's own splitting of the wide command line, which its narrow one
// follows too; no header declares it.
struct StartupInfo {
  int newMode;
};
extern "C" int __wgetmainargs(int* count, wchar_t*** arguments, wchar_t*** environment,
                              int expandWildcards, StartupInfo* startup);

}  // namespace

namespace tolvarn::dos::win32 {

ProgramArguments argumentsInCodePage(std::span<const std::wstring> wide, unsigned codePage) {
  ProgramArguments result;
  for (const std::wstring& argument : wide) {
    CodePageText text = inCodePage(argument, codePage, '?');
    if (!text.exact && !result.inexact) {
      result.inexact = "argument " + std::to_string(result.values.size() + 1) + ", " +
                       text.bytes + ", holds a character that code page " +
                       std::to_string(codePage) + " lacks";
    }
    result.values.push_back(std::move(text.bytes));
  }
  return result;
}

ProgramArguments oemArguments() {
  int count = 0;
  wchar_t** arguments = nullptr;
  wchar_t** environment = nullptr;
  StartupInfo startup{0};
  // Unexpanded, as the narrow arguments are: DOS never globbed either.
  if (__wgetmainargs(&count, &arguments, &environment, 0, &startup) < 0 ||
      arguments == nullptr) {
    return {};
  }
  std::vector<std::wstring> wide;
  for (int index = 1; index < count; ++index) wide.emplace_back(arguments[index]);
  return argumentsInCodePage(wide, GetOEMCP());
}

}  // namespace tolvarn::dos::win32
