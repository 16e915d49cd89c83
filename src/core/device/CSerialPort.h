#pragma once
#include <cstdint>
#include <string>

#include "core/device/SerialLink.h"

namespace odrik {

// The logger's USB virtual serial port (or a simulator's pseudo-terminal) through termios: raw
// binary, 8 data bits, no parity, 1 stop bit, non-blocking. The port is taken exclusively: TIOCEXCL
// keeps other openers out, and an advisory lock keeps out a second instance of this program even
// where TIOCEXCL does not hold (a privileged user). Flow control is left as the port had it.
class CSerialPort final : public SerialLink {
public:
    CSerialPort() = default;
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    [[nodiscard]] DeviceStatus Open(const std::string& portName, uint32_t baudRate) override;
    void Close() override;
    [[nodiscard]] bool IsOpen() const override { return isOpen; }
    const std::string& PortName() const override { return portName; }

    // Waits for room up to the write time-out of 5 s in all.
    [[nodiscard]] DeviceStatus Write(std::span<const uint8_t> bytes) override;
    size_t ReadAvailable(std::span<uint8_t> buffer) override;
    [[nodiscard]] LinkWait WaitForInput(std::chrono::milliseconds timeout) override;

    int Descriptor() const { return handle; }
    // True when the last Open failed because another program holds the port (its exclusive use,
    // or this program's lock from another instance).
    [[nodiscard]] bool LastOpenFoundBusy() const { return openFoundBusy; }

private:
    int handle = -1;
    bool isOpen = false;
    bool lost = false;  // a read found the port hung up
    bool openFoundBusy = false;
    uint32_t baudRate = 0;
    std::string portName;
};

}  // namespace odrik
