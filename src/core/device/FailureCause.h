#pragma once
#include <chrono>
#include <string>

#include "core/base/DeviceStatus.h"

namespace odrik {

// Why an exchange failed, in the user's words: "no answer within 3 s", "the logger refused the
// command", "input/output error: Broken pipe". `window` is how long the exchange waited, for a timeout.
std::string FailureCauseText(const DeviceStatus& status, std::chrono::milliseconds window);

// A message with its cause after it: "Invalid data! Failed to process the data! (no answer within 3 s)".
// The message stands as it is, so that whoever knows its text still finds it.
std::string WithCause(const std::string& message, const std::string& cause);

}  // namespace odrik
