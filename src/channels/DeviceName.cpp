/*
 * Recognises device names at the front of an open's name and maps the readable ones to what the
 * system calls them. The match looks at the first five characters alone, so "com1:9600" gives
 * Com1, while "KYBD" without its colon counts as a file name.
 */
#include "channels/DeviceName.h"

#include "dos/DosText.h"
#include "errors/RaiseError.h"

namespace tolvarn {

namespace {

struct DeviceEntry {
  std::string_view name;
  DeviceName device;
};

constexpr DeviceEntry Devices[] = {
    {"KYBD", DeviceName::Keyboard}, {"SCRN", DeviceName::Screen}, {"CONS", DeviceName::Console},
    {"COM1", DeviceName::Com1},     {"COM2", DeviceName::Com2},   {"LPT1", DeviceName::Lpt1},
    {"LPT2", DeviceName::Lpt2},     {"LPT3", DeviceName::Lpt3},   {"PIPE", DeviceName::Pipe},
};

}  // namespace

std::optional<DeviceName> deviceNameOf(std::string_view name) {
  // This length test also keeps the four-character comparison below within the name.
  if (name.size() < 5 || name[4] != ':') return std::nullopt;
  for (const DeviceEntry& entry : Devices) {
    bool same = true;
    for (std::size_t i = 0; i < 4; ++i) same = same && dos::capital(name[i]) == entry.name[i];
    if (same) return entry.device;
  }
  return std::nullopt;
}

std::string systemDeviceForReading(DeviceName device) {
  switch (device) {
    case DeviceName::Keyboard: return "CON";
    case DeviceName::Com1: return "COM1";
    case DeviceName::Com2: return "COM2";
    case DeviceName::Pipe: RaiseError(error::FeatureRemoved);
    // CONS: lands here with the screen and the printers, although KYBD: reads CON.
    default: RaiseError(error::BadFileMode);
  }
}

}  // namespace tolvarn
