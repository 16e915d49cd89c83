/*
 * Turns the status of a failed exchange into a short cause text taken from the message table, and
 * appends such a cause to a message. The cause depends only on the status code. A timeout also
 * reports the wait in seconds. An access or input/output failure also carries the system's text
 * for the saved error number.
 */
#include "core/device/FailureCause.h"

#include <cstdio>
#include <cstring>

#include "core/device/DeviceMessages.h"

namespace odrik {
namespace {

std::string SystemErrorText(int error) {
    // strerror may share its buffer between threads; glibc's strerror_r gives a text of its own.
    char buffer[128];
    // An error number of 0 gives an empty system text rather than the text for "no error".
    return error != 0 ? strerror_r(error, buffer, sizeof buffer) : "";
}

std::string SecondsText(std::chrono::milliseconds window) {
    char text[32];
    // "%g" drops trailing zeros, so a window of 3000 ms reads "3" and one of 1050 ms reads "1.05".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(window.count()) / 1000.0);
    return text;
}

}  // namespace

// kOk gives an empty cause, which WithCause leaves out altogether.
std::string FailureCauseText(const DeviceStatus& status, std::chrono::milliseconds window) {
    switch (status.code) {
        case DeviceStatusCode::kOk: return {};
        case DeviceStatusCode::kTimeout: return MsgWith(kMsgCauseTimeout, {SecondsText(window)});
        case DeviceStatusCode::kRefused: return Msg(kMsgCauseRefused);
        case DeviceStatusCode::kProtocolError: return Msg(kMsgCauseNoValidReply);
        case DeviceStatusCode::kLost: return Msg(kMsgCauseLost);
        case DeviceStatusCode::kCancelled: return Msg(kMsgCauseCancelled);
        case DeviceStatusCode::kNoAccess: return MsgWith(kMsgCauseNoAccess, {SystemErrorText(status.error)});
        case DeviceStatusCode::kIoError: return MsgWith(kMsgCauseIoError, {SystemErrorText(status.error)});
    }
    // Reached only for a code value outside the listed ones; it gives no cause.
    return {};
}

std::string WithCause(const std::string& message, const std::string& cause) {
    // With an empty cause the message comes back unchanged, with no empty brackets after it.
    return cause.empty() ? message : MsgWith(kMsgWithCause, {message, cause});
}

}  // namespace odrik
