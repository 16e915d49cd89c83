/*
 * Reading helpers for the serial exchanges. Every wait is bounded by a deadline on the link's
 * clock and sliced so that a stop request is seen within kStopCheckPeriod. ReceiveUnit is the
 * common reader; WaitReply, ReceiveReplyFrame and ReceiveBootReply differ only in how they decide
 * a unit is complete. MissingReplyStatus explains an empty or short result afterwards.
 */
#include "core/device/LinkReading.h"

#include <algorithm>

namespace odrik {

LinkWait WaitForInputUntil(SerialLink& link, SerialLink::Clock::time_point deadline, const std::stop_token& stop) {
    for (;;) {
        if (stop.stop_requested()) return LinkWait::kTimeout;
        // The remainder is rounded up, so less than a millisecond left still waits one millisecond
        // instead of giving up early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - link.Now());
        if (left.count() <= 0) return LinkWait::kTimeout;
        // Example: with 250 ms left and a stop possible, the waits are 100, 100 and then 50 ms.
        const auto slice = stop.stop_possible() ? std::min(left, kStopCheckPeriod) : left;
        const LinkWait result = link.WaitForInput(slice);
        if (result != LinkWait::kTimeout) return result;
    }
}

void DiscardInput(SerialLink& link) {
    // Bounded, so that a port that never stops talking cannot hold the exchange here.
    constexpr int kMaxReads = 128;
    uint8_t scratch[kReplyReadLimit];
    // At most 128 reads of 512 bytes, 64 KiB in all, are dropped.
    for (int read = 0; read < kMaxReads && link.ReadAvailable(scratch) > 0; ++read) {
    }
}

DeviceStatus SendFrame(SerialLink& link, const DeviceFrame& frame) {
    DiscardInput(link);
    return link.Write(frame.Bytes());
}

DeviceStatus MissingReplyStatus(SerialLink& link, bool anythingArrived, const std::stop_token& stop) {
    if (stop.stop_requested()) return DeviceStatus::Of(DeviceStatusCode::kCancelled);
    // A zero wait only asks whether the port is gone, without blocking.
    if (link.WaitForInput(std::chrono::milliseconds(0)) == LinkWait::kLost) {
        return DeviceStatus::Of(DeviceStatusCode::kLost);
    }
    return DeviceStatus::Of(anythingArrived ? DeviceStatusCode::kProtocolError : DeviceStatusCode::kTimeout);
}

std::vector<uint8_t> ReceiveUnit(SerialLink& link, std::chrono::milliseconds window,
                                 const std::function<size_t(std::span<const uint8_t>)>& bytesNeeded, size_t maxBytes,
                                 const std::stop_token& stop) {
    const auto deadline = link.Now() + window;
    std::vector<uint8_t> received;
    std::vector<uint8_t> chunk(maxBytes);
    for (;;) {
        // This check runs only once something has arrived. bytesNeeded is capped by maxBytes, so a
        // header announcing more ends the unit at maxBytes.
        if (!received.empty() && received.size() >= std::min(bytesNeeded(received), maxBytes)) return received;
        // Each read goes only into the room left, so the result never exceeds maxBytes.
        const size_t count = link.ReadAvailable({chunk.data(), maxBytes - received.size()});
        if (count > 0) {
            received.insert(received.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
            continue;
        }
        // All waits share one deadline, so the later parts of a unit get only what remains of the
        // window.
        if (WaitForInputUntil(link, deadline, stop) != LinkWait::kInput) return received;
    }
}

std::vector<uint8_t> WaitReply(SerialLink& link, std::chrono::milliseconds window, size_t maxBytes,
                               const std::stop_token& stop) {
    // The unit is whatever has arrived, so the first nonempty read completes it.
    return ReceiveUnit(
        link, window, [](std::span<const uint8_t> received) { return received.size(); }, maxBytes, stop);
}

DeviceFrame ReceiveReplyFrame(SerialLink& link, std::chrono::milliseconds window, const std::stop_token& stop) {
    const DeviceFrame empty;
    return ReceivedFrame(ReceiveUnit(link, window, ReplyFrameBytesNeeded, empty.data.size(), stop));
}

std::vector<uint8_t> ReceiveBootReply(SerialLink& link, std::chrono::milliseconds window, size_t length,
                                      const std::stop_token& stop) {
    // ReceiveUnit calls this only after something has arrived, so received[0] always exists.
    const auto bytesNeeded = [length](std::span<const uint8_t> received) {
        // Bytes that do not start a boot reply are judged as they are.
        return received[0] == 0xAA ? length : received.size();
    };
    return ReceiveUnit(link, window, bytesNeeded, length, stop);
}

}  // namespace odrik
