#pragma once
#include <string>

#include "core/base/DeviceStatus.h"

namespace odrik {

// "no access (Permission denied)" in the user's language: the status by its message, the system's
// reason after it. The base layer keeps the status as a code and an errno; this is where it becomes
// words a user reads, so a translated catalogue reaches it.
std::string DeviceStatusMessage(const DeviceStatus& status);

}  // namespace odrik
