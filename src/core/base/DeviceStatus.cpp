/*
 * Builds device statuses from errno values and turns a status into an English text, with the
 * system's error description appended.
 */
#include "core/base/DeviceStatus.h"

#include <cerrno>
#include <cstring>

namespace odrik {

DeviceStatus DeviceStatus::FromErrno(int error) {
    // Permission errors map to kNoAccess and errors of a vanished port to kLost. Any other number,
    // 0 included, maps to kIoError.
    switch (error) {
        case EACCES:
        case EPERM: return {DeviceStatusCode::kNoAccess, error};
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case EIO: return {DeviceStatusCode::kLost, error};
        default: return {DeviceStatusCode::kIoError, error};
    }
}

std::string DeviceStatusText(const DeviceStatus& status) {
    std::string text;
    switch (status.code) {
        case DeviceStatusCode::kOk: text = "ok"; break;
        case DeviceStatusCode::kNoAccess: text = "no access"; break;
        case DeviceStatusCode::kIoError: text = "I/O error"; break;
        case DeviceStatusCode::kTimeout: text = "timeout"; break;
        case DeviceStatusCode::kProtocolError: text = "protocol error"; break;
        case DeviceStatusCode::kRefused: text = "refused"; break;
        case DeviceStatusCode::kLost: text = "lost"; break;
        case DeviceStatusCode::kCancelled: text = "cancelled"; break;
    }
    // A status made with Of has error 0 and gets no parenthesised description.
    if (status.error != 0) {
        // strerror may share its buffer between threads; glibc's strerror_r gives a text of its own.
        char buffer[128];
        // The returned pointer may point into `buffer` or at a static text; either way it is
        // copied into `text` before `buffer` goes out of scope.
        text += std::string(" (") + strerror_r(status.error, buffer, sizeof buffer) + ")";
    }
    return text;
}

}  // namespace odrik
