/*
 * Fixture giving each test a fake port already open at kPort with the link marked connected. The
 * port's observeMark reads the link's current command, so every write records which command the
 * link held. Said returns the reporter's message texts in order.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeSerialLink.h"
#include "core/device/DeviceLink.h"
#include "support/TestSupport.h"

namespace odrik::test {

// A link to a scripted logger on "/dev/ttyACM0", found and in user mode.
class DeviceLinkTest : public ::testing::Test {
protected:
    static constexpr const char* kPort = "/dev/ttyACM0";

    DeviceLinkTest() {
        port.AddPort(kPort);
        port.observeMark = [this] { return link.currentCommand(); };
        port.Open(kPort, kDeviceBaudRate);
        link.SetConnected(true);
    }

    std::vector<std::string> Said() const {
        std::vector<std::string> texts;
        for (const auto& message : reporter.messages) texts.push_back(message.text);
        return texts;
    }

    FakeSerialLink port;
    DeviceLink link{port, [] { return std::vector<std::string>{kPort}; }};
    RecordingReporter reporter;
};

}  // namespace odrik::test
