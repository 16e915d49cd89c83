#pragma once
#include <optional>
#include <string>

struct udev;
struct udev_monitor;

namespace odrik {

// A HID interface that came or went, named by its path (the hidraw device node).
struct HidInterfaceEvent {
    enum class Kind { kArrival, kRemoval };
    Kind kind = Kind::kArrival;
    std::string path;
};

// Arrival and removal of HID interfaces, from udev. It never waits: the owner watches `fd()` on its
// own event loop and calls `Read()` when it is readable.
class HidMonitor {
public:
    HidMonitor();
    ~HidMonitor();
    HidMonitor(const HidMonitor&) = delete;
    HidMonitor& operator=(const HidMonitor&) = delete;

    // The descriptor to watch; -1 when udev could not be reached (no events then).
    int fd() const;
    // The next event waiting; nothing when none is, or it is of no interest.
    [[nodiscard]] std::optional<HidInterfaceEvent> Read();

private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

}  // namespace odrik
