#pragma once
#include <cstdint>
#include <string>

namespace odrik {

class CTripDatabase;

// The device events the program records itself in ActivityLog, by their codes there.
enum class ActivityEvent : int32_t {
    kDataDownloaded = 3,
    kClockAltered = 5,
    kMemoryCleared = 6,
    kFirmwareUpdated = 7,
};

// Adds one ActivityLog row, numbered as ActivityInsertSql says, with the device's serial number.
// 1 on success, 0 after a reported database error.
[[nodiscard]] int InsertActivity(CTripDatabase& db, ActivityEvent event, const std::string& deviceNo, int32_t dateF,
                                 int32_t timeF);

// The same at the computer's local date and time of now.
[[nodiscard]] int RecordActivity(CTripDatabase& db, ActivityEvent event, const std::string& deviceNo);

}  // namespace odrik
