/*
 * Wires the logger's connections together. The serial port comes first, then a TracingLink over it
 * when a trace file is named, then the DeviceLink over whichever of the two exists. The presence
 * monitor probes that link, so the destructor stops the monitor before the members it uses go. The
 * HID transport and device are created on first use, and udev events reach them through
 * WatchHidInterfaces and ReadHidEvent.
 */
#include "core/session/DeviceStack.h"

#include "core/app/IniFile.h"
#include "core/device/HidApiTransport.h"
#include "core/device/SerialPortList.h"

namespace odrik {

DeviceStack::DeviceStack(std::string configPath, const std::string& tracePath, std::unique_ptr<HidTransport> hid)
    : configPath_(std::move(configPath)),
      trace_(tracePath.empty() ? nullptr : std::make_unique<TracingLink>(port_, tracePath)),
      link_(trace_ ? static_cast<SerialLink&>(*trace_) : port_,
            [this] {
                // The flag is read at each search, not once at construction, so
                // SearchConfiguredPortsOnly affects every search that follows.
                return configuredPortsOnly_ ? ReadConfiguredPorts(IniFile(configPath_)) : ListDevicePorts(configPath_);
            }),
      hidTransport_(std::move(hid)) {}

DeviceStack::~DeviceStack() { StopPresenceMonitor(); }

DeviceStack::Connection DeviceStack::Connect(const std::string& portPath) {
    // The port lock is held through the whole search or connection.
    auto lock = link_.LockPort();
    if (portPath.empty()) return link_.FindDevice(lock) ? Connection::Connected : Connection::NotFound;
    if (link_.ConnectTo(lock, portPath)) return Connection::Connected;
    // Busy applies only to a named port whose open found it held; a search that finds nothing is
    // always NotFound.
    return port_.LastOpenFoundBusy() ? Connection::Busy : Connection::NotFound;
}

void DeviceStack::StartPresenceMonitor(PresenceMonitor::StateShown showState) {
    // The previous monitor is stopped first, so only one thread probes the link at a time.
    StopPresenceMonitor();
    presenceMonitor_ = std::make_unique<PresenceMonitor>(link_, std::move(showState));
    presenceMonitor_->Start();
}

void DeviceStack::StopPresenceMonitor() {
    if (presenceMonitor_) presenceMonitor_->Stop();
}

HidDevice& DeviceStack::hid() {
    if (!hid_) {
        // hidapi is created only when no transport was given at construction.
        if (!hidTransport_) hidTransport_ = std::make_unique<HidApiTransport>();
        hid_ = std::make_unique<HidDevice>(*hidTransport_);
    }
    return *hid_;
}

int DeviceStack::WatchHidInterfaces() {
    // A logger absent now is found when it arrives.
    (void)hid().Find();
    hidMonitor_ = std::make_unique<HidMonitor>();
    return hidMonitor_->fd();
}

std::optional<bool> DeviceStack::ReadHidEvent() {
    if (!hidMonitor_) return std::nullopt;
    const auto event = hidMonitor_->Read();
    return event ? ApplyHidEvent(*event) : std::nullopt;
}

std::optional<bool> DeviceStack::ApplyHidEvent(const HidInterfaceEvent& event) {
    const bool arrival = event.kind == HidInterfaceEvent::Kind::kArrival;
    // OnArrival and OnRemoval return true when the logger's state changed; the kind of event then
    // gives the new state.
    if (arrival ? hid().OnArrival(event.path) : hid().OnRemoval(event.path)) return arrival;
    return std::nullopt;
}

}  // namespace odrik
