#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/device/SerialLink.h"

namespace odrik::test {

std::vector<uint8_t> Bytes(const std::string& hexText);  // "5A 02 00 5C"

// A serial link on a clock of its own: waiting for input moves the clock to the moment the next
// scripted input arrives (or to the end of the wait), so windows of a minute pass at once.
// Ports are added by name; each has a responder that sees every write and schedules the answer.
class FakeSerialLink final : public odrik::SerialLink {
public:
    using Responder = std::function<void(FakeSerialLink& link, std::span<const uint8_t> written)>;

    // A port that opens; a missing responder makes it a silent port.
    void AddPort(const std::string& name, Responder responder = {});
    // A port that exists, but that this user may not open (EACCES).
    void AddDeniedPort(const std::string& name);

    // Input that arrives `after` from now, as one chunk.
    void Deliver(std::vector<uint8_t> bytes, std::chrono::milliseconds after = std::chrono::milliseconds(0));
    // From `after` on, the port is gone.
    void HangUp(std::chrono::milliseconds after = std::chrono::milliseconds(0));
    // Moves the clock.
    void Advance(std::chrono::milliseconds time);
    // Every write from now on fails with this system error (0: writes succeed again).
    void FailWrites(int error) { writeError_ = error; }

    odrik::DeviceStatus Open(const std::string& portName, uint32_t baudRate) override;
    void Close() override;
    bool IsOpen() const override;
    const std::string& PortName() const override { return openName_; }
    odrik::DeviceStatus Write(std::span<const uint8_t> bytes) override;
    size_t ReadAvailable(std::span<uint8_t> buffer) override;
    odrik::LinkWait WaitForInput(std::chrono::milliseconds timeout) override;
    Clock::time_point Now() const override;

    std::chrono::milliseconds Elapsed() const;
    // Answers the writes in turn: the n-th write gets the n-th answer, its chunks arriving at their
    // times after the write. An empty answer (or none left) is silence. Applies to every port added
    // without a responder of its own.
    struct Chunk {
        std::vector<uint8_t> bytes;
        std::chrono::milliseconds after{10};
    };
    void QueueAnswer(std::vector<Chunk> chunks);
    void QueueAnswer(std::vector<uint8_t> bytes) { QueueAnswer(std::vector<Chunk>{{std::move(bytes)}}); }
    void QueueSilence() { QueueAnswer(std::vector<Chunk>{}); }
    // What was marked on the port (by the link under test) when each write came.
    std::function<uint8_t()> observeMark;
    std::vector<uint8_t> marksAtWrite;

    // Every write, in order, and the names opened.
    std::vector<std::vector<uint8_t>> Writes() const;
    std::vector<std::string> Opened() const;
    void ClearWrites();

private:
    struct Arrival {
        Clock::time_point at;
        std::vector<uint8_t> bytes;
    };
    void TakeArrivalsDue();

    mutable std::recursive_mutex mutex_;
    Clock::time_point now_{};
    std::map<std::string, Responder> ports_;
    std::vector<std::string> deniedPorts_;
    std::string openName_;
    bool open_ = false;
    std::deque<uint8_t> buffered_;
    std::deque<Arrival> arrivals_;  // in time order
    std::optional<Clock::time_point> hangUpAt_;
    int writeError_ = 0;
    std::vector<std::vector<uint8_t>> writes_;
    std::vector<std::string> opened_;
    std::deque<std::vector<Chunk>> answers_;
};

}  // namespace odrik::test
