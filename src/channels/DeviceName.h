#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvarn {

// The devices a channel may name instead of a file, as "KYBD:" or "COM1:9600".
enum class DeviceName { Keyboard, Screen, Console, Com1, Com2, Lpt1, Lpt2, Lpt3, Pipe };

// The device a name stands for: at least five characters, the fifth a colon,
// the first four a device's name in any letter case. What follows is ignored.
std::optional<DeviceName> deviceNameOf(std::string_view name);

// The system device a channel reads for the device name. Raises 54 for a
// device that cannot be read, 80 for PIPE.
std::string systemDeviceForReading(DeviceName device);

}  // namespace tolvarn
