#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

#include "core/device/DeviceFrame.h"
#include "core/device/SerialLink.h"

namespace odrik {

// How often a wait looks at its stop request.
constexpr std::chrono::milliseconds kStopCheckPeriod{100};
// What one read of a reply takes at the most.
constexpr size_t kReplyReadLimit = 512;

// Waits for input until `deadline` (on the link's clock), noticing `stop` within kStopCheckPeriod.
// kTimeout also when stopped.
[[nodiscard]] LinkWait WaitForInputUntil(SerialLink& link, SerialLink::Clock::time_point deadline,
                                         const std::stop_token& stop);

// Drops the input waiting now, so that a late answer to an earlier request is not taken for the
// answer to the next one.
void DiscardInput(SerialLink& link);

// Drops stale input, then writes the frame's bytes; the port's status when it did not take them all.
[[nodiscard]] DeviceStatus SendFrame(SerialLink& link, const DeviceFrame& frame);

// Why a reply did not come: cancelled when `stop` was requested, lost when the port is gone, a
// timeout when nothing arrived, a protocol error when what arrived was no valid reply.
[[nodiscard]] DeviceStatus MissingReplyStatus(SerialLink& link, bool anythingArrived, const std::stop_token& stop);

// Waits up to `window` for the first input, then keeps reading within the same window while
// `bytesNeeded(received so far)` says more belongs to the unit, up to `maxBytes` in all. Whatever
// arrived is given back; it is empty when nothing did.
std::vector<uint8_t> ReceiveUnit(SerialLink& link, std::chrono::milliseconds window,
                                 const std::function<size_t(std::span<const uint8_t>)>& bytesNeeded, size_t maxBytes,
                                 const std::stop_token& stop = {});

// The first nonempty read within `window`, at most `maxBytes`.
std::vector<uint8_t> WaitReply(SerialLink& link, std::chrono::milliseconds window, size_t maxBytes,
                               const std::stop_token& stop = {});

// A reply frame: the first read, completed within the window up to the length its header announces
// (a frame split by the transport is judged whole). Check it with CheckReplyFrame.
DeviceFrame ReceiveReplyFrame(SerialLink& link, std::chrono::milliseconds window, const std::stop_token& stop = {});

// A boot reply of `length` bytes (AA 55 command and the data that follow), completed within the window.
std::vector<uint8_t> ReceiveBootReply(SerialLink& link, std::chrono::milliseconds window, size_t length,
                                      const std::stop_token& stop = {});

}  // namespace odrik
