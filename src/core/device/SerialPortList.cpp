/*
 * Finds the USB serial ports listed in a tty class folder and the ports named in the ini file's
 * comma-separated list, then merges them into one bounded, duplicate-free list. ListDevicePorts
 * chains the steps: ListUsbSerialPorts and ReadConfiguredPorts feed EnumerateSerialPorts. The
 * configured ports go last and keep their places when the list is full.
 */
#include "core/device/SerialPortList.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <tuple>

#include "core/app/IniFile.h"

namespace odrik {

namespace {

// The order here is the family order of the sort, so every ttyACM port comes before any ttyUSB
// port.
constexpr std::string_view kUsbPortPrefixes[] = {"ttyACM", "ttyUSB"};
// The most text ReadText may return for the Ports value.
constexpr size_t kPortListTextLimit = 4096;

struct UsbPort {
    size_t family = 0;  // index into kUsbPortPrefixes
    unsigned number = 0;
    std::string name;
};

// "ttyACM12" -> family 0, number 12; false for any other name.
bool ParseUsbPortName(const std::string& name, UsbPort& port) {
    for (size_t family = 0; family < std::size(kUsbPortPrefixes); ++family) {
        const std::string_view prefix = kUsbPortPrefixes[family];
        // The name must be longer than the prefix, so a bare "ttyACM" is skipped. A tail that is
        // not wholly an unsigned number, such as "ttyUSB1a", "ttyUSB-1", or one too large for
        // unsigned, fails from_chars or leaves `end` short, and the name is rejected.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        const auto [end, error] = std::from_chars(first, last, port.number);
        if (error != std::errc() || end != last) return false;
        port.family = family;
        port.name = name;
        return true;
    }
    return false;
}

// Only blanks and tabs are trimmed; text made only of them gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> ListUsbSerialPorts(const std::string& ttyClassDir, const std::string& deviceDir) {
    std::vector<UsbPort> found;
    std::error_code error;
    // With the error_code overload, a folder that is missing or unreadable yields no entries
    // instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(ttyClassDir, error)) {
        UsbPort port;
        if (ParseUsbPortName(entry.path().filename().string(), port)) found.push_back(port);
    }
    // Sorts by number, not by text: ttyACM2 comes before ttyACM10.
    std::sort(found.begin(), found.end(), [](const UsbPort& a, const UsbPort& b) {
        return std::tie(a.family, a.number) < std::tie(b.family, b.number);
    });
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (const auto& port : found) paths.push_back(deviceDir + "/" + port.name);
    return paths;
}

std::vector<std::string> SplitCommaList(std::string_view text) {
    std::vector<std::string> ports;
    // "a, ,b," gives "a" and "b". The blank item is dropped, and after the last comma the text is
    // empty, which ends the loop.
    while (!text.empty()) {
        const auto comma = text.find(',');
        const auto port = Trimmed(text.substr(0, comma));
        if (!port.empty()) ports.emplace_back(port);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return ports;
}

std::vector<std::string> ReadConfiguredPorts(const IniFile& config) {
    return SplitCommaList(config.ReadText("Device", "Ports", "", kPortListTextLimit));
}

// Configured ports are deduplicated first and capped at kMaxListedPorts. USB ports then fill only
// the room left, skipping any already in either list. With 20 distinct configured ports, no USB
// port is listed at all.
std::vector<std::string> EnumerateSerialPorts(const std::vector<std::string>& usbPorts,
                                              const std::vector<std::string>& configuredPorts) {
    // The ports the user named keep their places when the list is full.
    std::vector<std::string> configured;
    for (const auto& port : configuredPorts) {
        if (configured.size() == kMaxListedPorts) break;
        if (std::find(configured.begin(), configured.end(), port) == configured.end()) configured.push_back(port);
    }
    std::vector<std::string> ports;
    for (const auto& port : usbPorts) {
        if (ports.size() + configured.size() == kMaxListedPorts) break;
        const bool listed = std::find(ports.begin(), ports.end(), port) != ports.end() ||
                            std::find(configured.begin(), configured.end(), port) != configured.end();
        if (!listed) ports.push_back(port);
    }
    ports.insert(ports.end(), configured.begin(), configured.end());
    return ports;
}

std::vector<std::string> ListDevicePorts(const std::string& configPath) {
    return EnumerateSerialPorts(ListUsbSerialPorts(), ReadConfiguredPorts(IniFile(configPath)));
}

}  // namespace odrik
