#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace odrik {

class IniFile;

// At most this many ports are listed.
constexpr size_t kMaxListedPorts = 20;

// The USB serial ports present (ttyACM*, then ttyUSB*, each by number) as device paths, from the
// kernel's tty class folder. Other serial ports are never listed: probing them would write to
// devices that are not ours.
std::vector<std::string> ListUsbSerialPorts(const std::string& ttyClassDir = "/sys/class/tty",
                                            const std::string& deviceDir = "/dev");

// The ports named in Odrik.ini, [Device] Ports= (comma-separated paths, such as a simulator's link).
std::vector<std::string> ReadConfiguredPorts(const IniFile& config);
// The items of a comma-separated list, blanks around them trimmed, empty ones dropped.
std::vector<std::string> SplitCommaList(std::string_view text);

// The listing the device search walks from its end: the USB ports, then the configured ones (so that
// a port the user named is tried first); each port once, at most kMaxListedPorts.
std::vector<std::string> EnumerateSerialPorts(const std::vector<std::string>& usbPorts,
                                              const std::vector<std::string>& configuredPorts);

// The ports the device search walks: the USB serial ports present and those Odrik.ini at
// `configPath` names.
std::vector<std::string> ListDevicePorts(const std::string& configPath);

}  // namespace odrik
