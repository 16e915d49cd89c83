#pragma once
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "core/app/HomeFolder.h"
#include "core/session/DeviceStack.h"

namespace odrik::cli {

// The device stack for one command, with what the command line says about it on stderr: a trace file
// that could not be written, and a named port that another program holds (Busy: no missing logger).
class DeviceSession {
public:
    using Connection = DeviceStack::Connection;

    DeviceSession(const HomeFolder& home, const std::string& tracePath) : stack_(home.ConfigPath(), tracePath) {
        // Each command is a new process: the mode the logger answered in last time lives in a file.
        stack_.link().KeepPortModesIn(home.TmpDir() + "/port-modes");
        if (!stack_.traceWritable()) Say("odrik-cli: ", msg::kTraceNotWritten, {tracePath});
    }

    DeviceLink& link() { return stack_.link(); }
    const SerialLink& port() const { return stack_.port(); }

    // Searches the ports, or only `portPath` when it is not empty.
    Connection Connect(const std::string& portPath) {
        const Connection connection = stack_.Connect(portPath);
        if (connection == Connection::Busy) Say("odrik-cli: ", msg::kPortBusy, {portPath});
        return connection;
    }

private:
    DeviceStack stack_;
};

}  // namespace odrik::cli
