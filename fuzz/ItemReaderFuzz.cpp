// Items of arbitrary bytes: every read ends, and no item is longer than the
// limit, holds a NUL, or (from a file) holds the Ctrl-Z that ends the data.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "errors/RaiseError.h"
#include "input/ItemReader.h"
#include "input/ItemScanner.h"
#include "support/MemoryFileSystem.h"
#include "support/Raised.h"

using namespace tolvarn;

namespace {

void check(bool property) {
  if (!property) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: bit 7 makes the file a device, bits 0-1 the items per read.
  const std::uint8_t control = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool characterDevice = (control & 0x80) != 0;
  const int perRead = 1 + (control & 0x03);
  test::MemoryFileSystem files;
  // The serial port reads the bytes as a device; FUZZ.TXT holds them as a file.
  files.deviceInput = bytes;
  files.put("C:\\FUZZ.TXT", bytes);

  ChannelTable channels(files, dos::Version{5, 0});
  openInput(channels, characterDevice ? "COM1" : "FUZZ.TXT", 1, InputMode::Plain);

  std::string items[4];
  std::string* const targets[] = {&items[0], &items[1], &items[2], &items[3]};
  // Each item takes at least one byte, so the data runs out in time.
  std::size_t itemsRead = 0;
  for (;;) {
    for (std::string& item : items) item = "\x01untouched";
    const ErrorNumber raised = test::raisedBy(
        [&] { readItems(channels, 1, std::span(targets, static_cast<std::size_t>(perRead))); });
    for (const std::string& item : items) {
      if (item == "\x01untouched") continue;
      ++itemsRead;
      check(item.size() <= MaxItemLength);
      check(item.find('\0') == std::string::npos);
      check(characterDevice || item.find('\x1A') == std::string::npos);
    }
    check(itemsRead <= bytes.size());
    if (raised == error::InputPastEndOfFile) break;
    check(raised == error::None || raised == error::IllegalFunctionCall);
  }
  return 0;
}
