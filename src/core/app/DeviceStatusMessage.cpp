/*
 * Turns a device status into a line a user reads: the status code picks a catalogue message, and a
 * non-zero errno adds the system's reason after it through the "%s (%s)" pattern.
 */
#include "core/app/DeviceStatusMessage.h"

#include <cstring>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"

namespace odrik {
namespace {

constexpr int kWithReason = 2001;  // "%s (%s)"

int StatusMessageId(DeviceStatusCode code) {
    switch (code) {
        case DeviceStatusCode::kOk: return text::kStatusOk;
        case DeviceStatusCode::kNoAccess: return text::kStatusNoAccess;
        case DeviceStatusCode::kIoError: return text::kStatusIoError;
        case DeviceStatusCode::kTimeout: return text::kStatusTimeout;
        case DeviceStatusCode::kProtocolError: return text::kStatusProtocolError;
        case DeviceStatusCode::kRefused: return text::kStatusRefused;
        case DeviceStatusCode::kLost: return text::kStatusLost;
        case DeviceStatusCode::kCancelled: return text::kStatusCancelled;
    }
    // Reached only for a value outside the listed enumerators; that value is then shown as an I/O
    // error.
    return text::kStatusIoError;
}

}  // namespace

std::string DeviceStatusMessage(const DeviceStatus& status) {
    const std::string& name = Msg(StatusMessageId(status.code));
    // An errno of 0 gives the message alone, with no empty parentheses.
    if (status.error == 0) return name;
    // strerror may share its buffer between threads; glibc's strerror_r gives a text of its own.
    char buffer[128];
    return MsgWith(kWithReason, {name, strerror_r(status.error, buffer, sizeof buffer)});
}

}  // namespace odrik
