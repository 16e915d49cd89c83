#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/base/DeviceStatus.h"

namespace odrik {

constexpr uint32_t kDeviceBaudRate = 115200;

enum class LinkWait {
    kInput,    // input is waiting
    kTimeout,  // nothing arrived within the time
    kLost,     // the port is closed or gone (unplugged, the other end hung up)
};

// The byte transport to the logger. The exchanges are written against this interface; CSerialPort
// is the real port, tests put a scripted link in its place.
class SerialLink {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~SerialLink() = default;

    // Ok at once when the port is open with this name and rate; otherwise whatever is open is
    // closed first. A port this user may not open gives kNoAccess.
    [[nodiscard]] virtual DeviceStatus Open(const std::string& portName, uint32_t baudRate) = 0;
    virtual void Close() = 0;
    [[nodiscard]] virtual bool IsOpen() const = 0;
    virtual const std::string& PortName() const = 0;

    // All bytes, within the port's write time-out; otherwise why they could not all be written.
    [[nodiscard]] virtual DeviceStatus Write(std::span<const uint8_t> bytes) = 0;

    // What is waiting, up to `buffer.size()` bytes; 0 at once when nothing is. Never waits.
    virtual size_t ReadAvailable(std::span<uint8_t> buffer) = 0;

    // Waits until input is waiting, at most `timeout`.
    [[nodiscard]] virtual LinkWait WaitForInput(std::chrono::milliseconds timeout) = 0;

    // The time the waits of the exchanges are measured in. A scripted link runs its own clock, so
    // that a 60-second window passes at once in a test.
    virtual Clock::time_point Now() const { return Clock::now(); }
};

}  // namespace odrik
