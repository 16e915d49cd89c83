#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "core/app/HomeFolder.h"
#include "core/device/CSerialPort.h"
#include "core/device/DeviceLink.h"
#include "core/device/SerialPortList.h"
#include "core/device/TracingLink.h"

namespace odrik::cli {

// The port and the link for one command; the ports searched are the USB serial ports and those
// named in Odrik.ini. With a `tracePath`, every frame on the wire is written there too.
class DeviceSession {
public:
    DeviceSession(const HomeFolder& home, const std::string& tracePath)
        : trace_(tracePath.empty() ? nullptr : std::make_unique<TracingLink>(port_, tracePath)),
          link_(trace_ ? static_cast<SerialLink&>(*trace_) : port_,
                [config = home.ConfigPath()] { return ListDevicePorts(config); }) {
        // Each command is a new process: the mode the logger answered in last time lives in a file.
        link_.KeepPortModesIn(home.TmpDir() + "/port-modes");
        if (trace_ && !trace_->Ok()) std::fprintf(stderr, "odrik-cli: cannot write the trace %s\n", tracePath.c_str());
    }

    DeviceLink& link() { return link_; }
    const SerialLink& port() const { return port_; }

    // Searches the ports, or only `portPath` when it is not empty. A named port that another program
    // holds is said to be busy on stderr (Busy): that is no missing logger.
    enum class Connection { Connected, NotFound, Busy };
    Connection Connect(const std::string& portPath) {
        auto lock = link_.LockPort();
        if (portPath.empty()) return link_.FindDevice(lock) ? Connection::Connected : Connection::NotFound;
        if (link_.ConnectTo(lock, portPath)) return Connection::Connected;
        if (!port_.LastOpenFoundBusy()) return Connection::NotFound;
        std::fprintf(stderr, "odrik-cli: the port %s is busy: another program has it open\n", portPath.c_str());
        return Connection::Busy;
    }

private:
    CSerialPort port_;
    std::unique_ptr<TracingLink> trace_;
    DeviceLink link_;
};

}  // namespace odrik::cli
