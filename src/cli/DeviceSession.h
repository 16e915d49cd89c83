#pragma once
#include <string>

#include "core/app/HomeFolder.h"
#include "core/device/CSerialPort.h"
#include "core/device/DeviceLink.h"
#include "core/device/SerialPortList.h"

namespace odrik::cli {

// The port and the link for one command; the ports searched are the USB serial ports and those
// named in Odrik.ini.
class DeviceSession {
public:
    explicit DeviceSession(const HomeFolder& home)
        : link_(port_, [config = home.ConfigPath()] { return ListDevicePorts(config); }) {}

    DeviceLink& link() { return link_; }
    const SerialLink& port() const { return port_; }

    // Searches the ports, or only `portPath` when it is not empty.
    bool Connect(const std::string& portPath) {
        auto lock = link_.LockPort();
        return portPath.empty() ? link_.FindDevice(lock) : link_.ConnectTo(lock, portPath);
    }

private:
    CSerialPort port_;
    DeviceLink link_;
};

}  // namespace odrik::cli
