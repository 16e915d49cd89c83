#pragma once
// The program's real port against odrik-logger-sim, on a clock that can run faster than the wall
// clock, and a reporter that keeps what any thread said.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/Reporter.h"
#include "core/device/CSerialPort.h"

namespace odrik::test {

using namespace std::chrono_literals;

// The real port on a clock that can be made to run `factor` times as fast as the wall clock from a
// moment on; waits shrink by the same factor.
class FastClockPort final : public SerialLink {
public:
    void SetFactor(int factor) {
        std::lock_guard guard(lock_);
        const auto wall = Clock::now();
        base_ = base_ + (wall - since_) * factor_;
        since_ = wall;
        factor_ = factor;
    }

    DeviceStatus Open(const std::string& portName, uint32_t baudRate) override {
        return port_.Open(portName, baudRate);
    }
    void Close() override { port_.Close(); }
    bool IsOpen() const override { return port_.IsOpen(); }
    const std::string& PortName() const override { return port_.PortName(); }
    DeviceStatus Write(std::span<const uint8_t> bytes) override {
        {
            std::lock_guard guard(lock_);
            written_.emplace_back(bytes.begin(), bytes.end());
        }
        return port_.Write(bytes);
    }
    // Every write, in order.
    std::vector<std::vector<uint8_t>> Written() const {
        std::lock_guard guard(lock_);
        return written_;
    }
    size_t ReadAvailable(std::span<uint8_t> buffer) override { return port_.ReadAvailable(buffer); }
    LinkWait WaitForInput(std::chrono::milliseconds timeout) override {
        int factor;
        {
            std::lock_guard guard(lock_);
            factor = factor_;
        }
        return port_.WaitForInput(std::max(1ms, timeout / factor));
    }
    Clock::time_point Now() const override {
        std::lock_guard guard(lock_);
        return base_ + (Clock::now() - since_) * factor_;
    }

private:
    CSerialPort port_;
    mutable std::mutex lock_;
    Clock::time_point base_ = Clock::now();
    Clock::time_point since_ = base_;
    int factor_ = 1;
    std::vector<std::vector<uint8_t>> written_;
};

// Messages from any thread, kept in order.
class LockedReporter final : public Reporter {
public:
    void ShowMessage(std::string_view text, std::string_view) override {
        std::lock_guard guard(lock_);
        said_.emplace_back(text);
    }
    bool Confirm(std::string_view) override { return true; }
    std::vector<std::string> Said() const {
        std::lock_guard guard(lock_);
        return said_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> said_;
};

}  // namespace odrik::test
