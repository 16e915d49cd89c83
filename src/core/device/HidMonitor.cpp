/*
 * Watches udev for hidraw devices being added or removed and turns each one into a
 * HidInterfaceEvent. The constructor builds the udev context and a netlink monitor filtered to the
 * hidraw subsystem. If any step fails, the monitor stays null, fd() gives -1 and Read() gives
 * nothing.
 */
#include "core/device/HidMonitor.h"

#include <libudev.h>

#include <cstring>

namespace odrik {

HidMonitor::HidMonitor() : udev_(udev_new()) {
    if (udev_ == nullptr) return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ == nullptr) return;
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
}

HidMonitor::~HidMonitor() {
    if (monitor_ != nullptr) udev_monitor_unref(monitor_);
    if (udev_ != nullptr) udev_unref(udev_);
}

int HidMonitor::fd() const { return monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1; }

std::optional<HidInterfaceEvent> HidMonitor::Read() {
    if (monitor_ == nullptr) return std::nullopt;
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (device == nullptr) return std::nullopt;
    std::optional<HidInterfaceEvent> event;
    const char* action = udev_device_get_action(device);
    const char* node = udev_device_get_devnode(device);
    if (action != nullptr && node != nullptr) {
        // Only add and remove count; any other action, or a device without a node, is received and
        // dropped.
        if (std::strcmp(action, "add") == 0) event = HidInterfaceEvent{HidInterfaceEvent::Kind::kArrival, node};
        if (std::strcmp(action, "remove") == 0) event = HidInterfaceEvent{HidInterfaceEvent::Kind::kRemoval, node};
    }
    // The device is released on every path, whether or not it became an event.
    udev_device_unref(device);
    return event;
}

}  // namespace odrik
