// Names of arbitrary bytes: a full file name is never longer than the limit,
// holds no small letter, and has no "." or ".." component and no component
// beyond 8.3; the only failures are 64 and 68.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "channels/FullFileName.h"
#include "errors/RaiseError.h"
#include "support/MemoryFileSystem.h"
#include "support/Raised.h"

using namespace tolvarn;

namespace {

void check(bool property) {
  if (!property) std::abort();
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

void checkComponent(std::string_view component) {
  check(component != "." && component != "..");
  if (component.empty()) return;
  check(component[0] != ' ');
  const std::size_t dot = component.find('.');
  check(dot == std::string_view::npos || component.find('.', dot + 1) == std::string_view::npos);
  check(component.substr(0, dot).size() <= 8);
  if (dot != std::string_view::npos) check(component.size() - dot - 1 <= 3);
}

void checkFullName(std::string_view full) {
  check(full.size() <= MaxFullFileName);
  for (char c : full) check(c < 'a' || c > 'z');
  std::string_view path = full;
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  for (char c : path) {
    check(static_cast<unsigned char>(c) >= 0x20 && c != ':' && c != '"' && c != '|');
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || isSeparator(path[i])) {
      checkComponent(path.substr(start, i - start));
      start = i + 1;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the current directory of C:.
  static const char* const directories[] = {"", "FAXDIR", "FAXDIR\\IN", "A\\B\\C\\D"};
  test::MemoryFileSystem files;
  files.addDrive('D');
  files.setCurrentDirectory('C', directories[data[0] & 0x03]);
  const std::string_view name(reinterpret_cast<const char*>(data + 1), size - 1);

  const ErrorNumber raised = test::raisedBy([&] { checkFullName(fullFileName(files, name)); });
  check(raised == error::None || raised == error::BadFileName ||
        raised == error::DeviceUnavailable);
  return 0;
}
