#pragma once
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "core/device/SerialLink.h"

namespace odrik {

// A wire trace for support: passes everything to the real link and writes each frame sent and each
// read received to a text file, with its time, as hex. A field problem can then be replayed offline.
//   2026-12-16 15:50:01.123 > 5A 02 00 5C        bytes written
//   2026-12-16 15:50:01.135 < A5 03 40 05 ED     bytes read
//   2026-12-16 15:50:01.100 # open /dev/ttyACM0: ok
// A trace file that cannot be created leaves the link untraced; Ok() says so.
//
// A logger that answers for ever (busy, busy, ...) must not fill the disk: the trace and its one
// older part together stay under `maxBytes`. When the file reaches half of it, it becomes
// PATH.1 (the older part before it dropped) and a new file begins. Each file's first line says so.
class TracingLink final : public SerialLink {
public:
    static constexpr uint64_t kDefaultMaxBytes = 50ull * 1024 * 1024;

    TracingLink(SerialLink& link, const std::string& tracePath, uint64_t maxBytes = kDefaultMaxBytes);
    ~TracingLink() override;
    TracingLink(const TracingLink&) = delete;
    TracingLink& operator=(const TracingLink&) = delete;

    [[nodiscard]] bool Ok() const { return file_ != nullptr; }

    [[nodiscard]] DeviceStatus Open(const std::string& portName, uint32_t baudRate) override;
    void Close() override;
    [[nodiscard]] bool IsOpen() const override { return link_.IsOpen(); }
    const std::string& PortName() const override { return link_.PortName(); }
    [[nodiscard]] DeviceStatus Write(std::span<const uint8_t> bytes) override;
    size_t ReadAvailable(std::span<uint8_t> buffer) override;
    [[nodiscard]] LinkWait WaitForInput(std::chrono::milliseconds timeout) override {
        return link_.WaitForInput(timeout);
    }
    Clock::time_point Now() const override { return link_.Now(); }

private:
    void Line(char direction, const std::string& text);
    // Under the file's lock: a new file (the current one kept as the older part when there is one),
    // opened with its first line.
    void BeginFile(bool rotate);
    void Write(const char* stamp, int millis, char direction, const std::string& text);

    SerialLink& link_;
    const std::string path_;
    const uint64_t partBytes_;  // each of the two parts
    std::mutex fileLock_;
    std::FILE* file_ = nullptr;
    uint64_t written_ = 0;  // bytes in the current file
};

// A new trace file's name in `folder` (the home folder's tmp/): wire-YYYYMMDD-HHMMSS.trace.
std::string NewTracePath(const std::string& folder);

}  // namespace odrik
