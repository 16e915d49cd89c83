/*
 * A serial port on its own clock, driven by the tests: `now_` starts at the clock's epoch and
 * moves only through `Advance` and `WaitForInput`. Input is scheduled as `Arrival`s kept in time
 * order and moved into `buffered_` once the clock reaches them; reads then drain `buffered_`. Each
 * write is recorded and answered either by the open port's responder or by the next queued answer,
 * and both schedule arrivals through `Deliver`. The mutex is recursive because `Open` calls
 * `Close`, and `Write` calls `Deliver` or a responder that calls back into the link, all while the
 * lock is held.
 */
#include "FakeSerialLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "core/base/TripEncodings.h"

namespace odrik::test {

using std::chrono::milliseconds;

std::vector<uint8_t> Bytes(const std::string& hexText) {
    std::vector<uint8_t> bytes;
    // The test is marked failed but goes on with whatever `bytes` holds.
    if (!HexTextToBytes(hexText, bytes)) ADD_FAILURE() << "not hex bytes: " << hexText;
    return bytes;
}

void FakeSerialLink::AddPort(const std::string& name, Responder responder) {
    std::lock_guard lock(mutex_);
    ports_[name] = std::move(responder);
}

void FakeSerialLink::Deliver(std::vector<uint8_t> bytes, milliseconds after) {
    std::lock_guard lock(mutex_);
    Arrival arrival{now_ + after, std::move(bytes)};
    // `upper_bound` puts the new arrival after every one due at the same instant. With arrivals at
    // 10, 10 and 20 ms, a new one at 10 ms lands third, so same-time deliveries come out in the
    // order they were given.
    const auto later = std::upper_bound(arrivals_.begin(), arrivals_.end(), arrival.at,
                                        [](Clock::time_point at, const Arrival& other) { return at < other.at; });
    arrivals_.insert(later, std::move(arrival));
}

void FakeSerialLink::QueueAnswer(std::vector<Chunk> chunks) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(chunks));
}

void FakeSerialLink::HangUp(milliseconds after) {
    std::lock_guard lock(mutex_);
    // The time counts from the current clock, not from the epoch; `Open` clears it again.
    hangUpAt_ = now_ + after;
}

void FakeSerialLink::Advance(milliseconds time) {
    std::lock_guard lock(mutex_);
    now_ += time;
}

void FakeSerialLink::AddDeniedPort(const std::string& name) {
    std::lock_guard lock(mutex_);
    deniedPorts_.push_back(name);
}

odrik::DeviceStatus FakeSerialLink::Open(const std::string& portName, uint32_t) {
    std::lock_guard lock(mutex_);
    // Reopening the port that is already open succeeds and keeps its pending input.
    if (open_ && portName == openName_) return {};
    // The previous port's state and input are dropped first, and the name is recorded even when
    // the open then fails.
    Close();
    opened_.push_back(portName);
    // Denied ports are checked before known ones, so a name that is both is refused with EACCES.
    if (std::find(deniedPorts_.begin(), deniedPorts_.end(), portName) != deniedPorts_.end()) {
        return odrik::DeviceStatus::FromErrno(EACCES);
    }
    if (!ports_.contains(portName)) return odrik::DeviceStatus::FromErrno(ENOENT);
    open_ = true;
    openName_ = portName;
    hangUpAt_.reset();
    return {};
}

void FakeSerialLink::Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    openName_.clear();
    buffered_.clear();
    arrivals_.clear();
}

bool FakeSerialLink::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

odrik::DeviceStatus FakeSerialLink::Write(std::span<const uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    // Once the clock reaches the hang-up time, writes report the port lost even though `open_` is
    // still true.
    if (!open_ || (hangUpAt_ && now_ >= *hangUpAt_)) return odrik::DeviceStatus::Of(odrik::DeviceStatusCode::kLost);
    // A failing write is not recorded and gets no answer.
    if (writeError_ != 0) return odrik::DeviceStatus::FromErrno(writeError_);
    writes_.emplace_back(bytes.begin(), bytes.end());
    if (observeMark) marksAtWrite.push_back(observeMark());
    // A responder takes precedence, so queued answers are used only on ports added without one.
    // Each write takes exactly one answer, and empty chunks are skipped. Chunk times count from
    // the clock at the moment of the write.
    if (const auto& responder = ports_[openName_]) {
        responder(*this, bytes);
    } else if (!answers_.empty()) {
        for (auto& chunk : answers_.front()) {
            if (!chunk.bytes.empty()) Deliver(std::move(chunk.bytes), chunk.after);
        }
        answers_.pop_front();
    }
    return {};
}

void FakeSerialLink::TakeArrivalsDue() {
    // The caller already holds the lock; this moves every arrival due at or before `now_`.
    while (!arrivals_.empty() && arrivals_.front().at <= now_) {
        buffered_.insert(buffered_.end(), arrivals_.front().bytes.begin(), arrivals_.front().bytes.end());
        arrivals_.pop_front();
    }
}

// This never moves the clock, so only input that is already due can be read; bytes beyond `buffer`
// stay for the next read.
size_t FakeSerialLink::ReadAvailable(std::span<uint8_t> buffer) {
    std::lock_guard lock(mutex_);
    if (!open_) return 0;
    TakeArrivalsDue();
    const size_t count = std::min(buffer.size(), buffered_.size());
    std::copy_n(buffered_.begin(), count, buffer.begin());
    buffered_.erase(buffered_.begin(), buffered_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

odrik::LinkWait FakeSerialLink::WaitForInput(milliseconds timeout) {
    std::lock_guard lock(mutex_);
    if (!open_) return odrik::LinkWait::kLost;
    TakeArrivalsDue();
    if (!buffered_.empty()) return odrik::LinkWait::kInput;
    // Example: with the clock at 0, a timeout of 100, an arrival at 30 and a hang-up at 50, the
    // clock jumps to 30 and input is reported. With the hang-up at 30 as well, the hang-up wins
    // because of `<=`. With no arrival by 100, the clock moves to 100 and the wait times out.
    const auto end = now_ + timeout;
    const bool arrives = !arrivals_.empty() && arrivals_.front().at <= end;
    const auto nextEvent = arrives ? arrivals_.front().at : end;
    if (hangUpAt_ && *hangUpAt_ <= nextEvent) {
        // A hang-up time already in the past must not move the clock backwards.
        now_ = std::max(now_, *hangUpAt_);
        return odrik::LinkWait::kLost;
    }
    now_ = nextEvent;
    if (!arrives) return odrik::LinkWait::kTimeout;
    TakeArrivalsDue();
    return odrik::LinkWait::kInput;
}

odrik::SerialLink::Clock::time_point FakeSerialLink::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

milliseconds FakeSerialLink::Elapsed() const {
    std::lock_guard lock(mutex_);
    // The clock starts at the epoch, so this is the total time advanced.
    return std::chrono::duration_cast<milliseconds>(now_.time_since_epoch());
}

std::vector<std::vector<uint8_t>> FakeSerialLink::Writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

std::vector<std::string> FakeSerialLink::Opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void FakeSerialLink::ClearWrites() {
    std::lock_guard lock(mutex_);
    writes_.clear();
}

}  // namespace odrik::test
