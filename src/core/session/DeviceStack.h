#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "core/device/CSerialPort.h"
#include "core/device/DeviceLink.h"
#include "core/device/HidDevice.h"
#include "core/device/HidMonitor.h"
#include "core/device/PresenceMonitor.h"
#include "core/device/TracingLink.h"

namespace odrik {

// Everything a program holds to reach the logger, wired once: the serial port (traced to a file for
// support when asked), its link, the presence monitor over the link, and the logger's HID interface
// with the udev monitor of its arrival and removal. The window keeps one for its whole run; each
// command of the command line keeps one for the command. The ports searched are the USB serial ports
// and those named in the configuration file (only the named ones in a demo).
class DeviceStack {
public:
    // With a `tracePath`, every frame on the wire is written there too. `hid` is the HID transport;
    // hidapi when none is given, opened on the first use of the HID interface (a command of the
    // command line never needs it).
    DeviceStack(std::string configPath, const std::string& tracePath, std::unique_ptr<HidTransport> hid = nullptr);
    // Stops the presence monitor before the link it probes ends.
    ~DeviceStack();
    DeviceStack(const DeviceStack&) = delete;
    DeviceStack& operator=(const DeviceStack&) = delete;

    DeviceLink& link() { return link_; }
    const SerialLink& port() const { return port_; }
    // False when a trace was asked for and its file could not be written.
    [[nodiscard]] bool traceWritable() const { return !trace_ || trace_->Ok(); }

    // The logger is looked for on the ports the configuration file names only, never on USB or HID (a
    // demo run: a real logger plugged in meanwhile is left alone).
    void SearchConfiguredPortsOnly() { configuredPortsOnly_ = true; }
    [[nodiscard]] bool configuredPortsOnly() const { return configuredPortsOnly_; }

    // Searches the ports, or only `portPath` when it is not empty. Busy: a named port that another
    // program holds, which is no missing logger.
    enum class Connection { Connected, NotFound, Busy };
    [[nodiscard]] Connection Connect(const std::string& portPath);

    // Starts looking for the logger once a second; `showState` is called as PresenceMonitor says.
    void StartPresenceMonitor(PresenceMonitor::StateShown showState);
    void StopPresenceMonitor();

    HidDevice& hid();
    // Looks for the logger's HID interface now and starts listening to udev for interfaces that come
    // or go. The descriptor to watch for ReadHidEvent, -1 when udev could not be reached (no events).
    int WatchHidInterfaces();
    // The next waiting udev event, applied: the logger's new state (true: arrived) when it changed.
    [[nodiscard]] std::optional<bool> ReadHidEvent();
    // An interface came or went: the logger's new state when it changed.
    [[nodiscard]] std::optional<bool> ApplyHidEvent(const HidInterfaceEvent& event);

private:
    const std::string configPath_;
    CSerialPort port_;
    std::unique_ptr<TracingLink> trace_;
    std::atomic<bool> configuredPortsOnly_ = false;  // read by the presence monitor's thread
    DeviceLink link_;
    std::unique_ptr<PresenceMonitor> presenceMonitor_;
    std::unique_ptr<HidTransport> hidTransport_;
    std::unique_ptr<HidDevice> hid_;
    std::unique_ptr<HidMonitor> hidMonitor_;
};

}  // namespace odrik
