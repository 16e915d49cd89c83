#pragma once
#include <string>

namespace odrik {

// How an operation on the device went. Kept as a value, with the system's error number, so that the
// cause reaches whoever tells the user: a port closed to this user is not a device that is missing.
enum class DeviceStatusCode {
    kOk,
    kNoAccess,       // the port exists, but this user may not open it
    kIoError,        // a system call failed for another reason (see `error`)
    kTimeout,        // nothing (or not enough) arrived within the window
    kProtocolError,  // bytes arrived, but no valid reply
    kRefused,        // the device answered that it refuses the command
    kLost,           // the port is gone (unplugged, the other end hung up)
    kCancelled,      // the user or the program stopped the operation
};

struct DeviceStatus {
    DeviceStatusCode code = DeviceStatusCode::kOk;
    int error = 0;  // errno of the system call that failed; 0 when none did

    [[nodiscard]] bool ok() const { return code == DeviceStatusCode::kOk; }
    friend bool operator==(const DeviceStatus&, const DeviceStatus&) = default;

    [[nodiscard]] static DeviceStatus Of(DeviceStatusCode code) { return {code, 0}; }
    // A failed system call: permissions give kNoAccess, a device that is gone kLost, anything else
    // kIoError; the number is kept in each case.
    [[nodiscard]] static DeviceStatus FromErrno(int error);
};

// "no access (Permission denied)" in English: the status for traces and logs. The user reads it in
// their language through DeviceStatusMessage (app layer).
std::string DeviceStatusText(const DeviceStatus& status);

}  // namespace odrik
