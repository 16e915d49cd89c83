#pragma once
#include <chrono>
#include <functional>
#include <stop_token>

#include "core/device/DeviceLink.h"

namespace odrik {

class Reporter;

// The device answers ClearMemory when its flash is erased; it is given a minute, shown as a
// progress of 600 steps of 100 ms.
constexpr std::chrono::milliseconds kClearMemoryWindow{60000};
constexpr std::chrono::milliseconds kClearMemoryStep{100};
constexpr int kClearMemorySteps = 600;

enum class ClearMemoryOutcome { kCleared, kFailed, kCancelled };

// Sends ClearMemory and waits up to kClearMemoryWindow for any valid reply frame: "Memory Cleared!"
// (213), or "Failed to clear!" (212) with its cause after it (no reply within the minute, the
// device unplugged, a failed write) when none comes in time. `progress` gets the step reached
// (0 to kClearMemorySteps) at every step. A stop request (the dialog closed) ends the wait without a
// message. The port is marked busy until the function returns, so a caller that must stay
// responsive runs it on a worker thread.
[[nodiscard]] ClearMemoryOutcome ClearMemory(DeviceLink& link, Reporter& reporter,
                                             const std::function<void(int)>& progress = {},
                                             const std::stop_token& stop = {});

}  // namespace odrik
