/*
 * Adds one ActivityLog row through the trip database's insert statement, holding the date, time,
 * event code and device number, either for given values or for the local time now.
 */
#include "core/database/ActivityRecording.h"

#include <ctime>

#include "core/base/TripEncodings.h"
#include "core/database/CTripDatabase.h"
#include "core/database/Schema.h"
#include "core/database/SqlValue.h"

namespace odrik {
namespace {

// The field width includes the terminator, so the device number keeps at most 49 bytes.
constexpr size_t kDeviceWidth = 50;

}  // namespace

int InsertActivity(CTripDatabase& db, ActivityEvent event, const std::string& deviceNo, int32_t dateF, int32_t timeF) {
    const int done = db.ExecuteStatement(
        ActivityInsertSql(db.TripEngine()),
        {Int(dateF), Int(timeF), Int(static_cast<int32_t>(event)), TextOrNull(CutToWidth(deviceNo, kDeviceWidth))});
    return done != 0 ? 1 : 0;
}

int RecordActivity(CTripDatabase& db, ActivityEvent event, const std::string& deviceNo) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    const int32_t dateF = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    const int32_t timeF = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return InsertActivity(db, event, deviceNo, dateF, timeF);
}

}  // namespace odrik
