#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace odrik {

class CTripDatabase;

// The car's upkeep: an odometer reading the user typed, and work due by distance and/or by time.
// Distances are kept in km whatever the units shown; dates are DateF values.

struct OdometerReading {
    int32_t DateF = 0;
    double km = 0.0;
};

struct MaintenanceItem {
    int32_t ID = 0;           // 0 while not stored
    int32_t vehicle = 0;      // the vehicle's number
    std::string Name;         // 50
    double everyKm = 0.0;     // 0: not due by distance
    int32_t everyMonths = 0;  // 0: not due by time
    int32_t lastDateF = 0;
    double lastKm = 0.0;
};

struct MaintenanceDoneRecord {
    int32_t DateF = 0;
    double km = 0.0;
};

// ---- reads and writes; each reports a database error and then gives false (or nothing) ----------

// Keeps `reading` as the vehicle's one reading, in place of any before it.
[[nodiscard]] bool SetOdometerReading(CTripDatabase& db, int32_t vehicle, const OdometerReading& reading);
// The reading typed for the vehicle; nothing when none was typed, or after a reported error.
[[nodiscard]] std::optional<OdometerReading> QueryOdometerReading(CTripDatabase& db, int32_t vehicle);
// Every typed reading, as (vehicle, reading), by vehicle.
[[nodiscard]] bool QueryOdometerReadings(CTripDatabase& db, std::vector<std::pair<int32_t, OdometerReading>>& readings);
// The odometer now: the typed reading plus the distance of the vehicle's trips (by its name) that
// started after the reading's day; without a reading, the distance of all its trips. Trips whose
// IDs are in `leaveOut` are not counted (the odometer before they were stored). Nothing after a
// reported error.
[[nodiscard]] std::optional<double> QueryOdometerKm(CTripDatabase& db, int32_t vehicle, const std::string& vehicleName,
                                                    const std::vector<int32_t>& leaveOut = {});

// The items of one vehicle (0: of every vehicle), by vehicle and ID.
[[nodiscard]] bool QueryMaintenanceItems(CTripDatabase& db, int32_t vehicle, std::vector<MaintenanceItem>& items);
// One item by its ID; nothing when there is none or after a reported error.
[[nodiscard]] std::optional<MaintenanceItem> QueryMaintenanceItem(CTripDatabase& db, int32_t id);
// Stores a new item and its last doing as the first line of its history; its new ID, 0 after an error.
[[nodiscard]] int32_t AddMaintenanceItem(CTripDatabase& db, const MaintenanceItem& item);
// The item was done on `dateF` at `km`: it becomes its last doing and a line of its history.
[[nodiscard]] bool MarkMaintenanceDone(CTripDatabase& db, int32_t id, const MaintenanceDoneRecord& done);
// A time the item was done, told afterwards (copied from another trip database): a line of its
// history, and its last doing when it is later than the one the item has.
[[nodiscard]] bool AddMaintenanceDone(CTripDatabase& db, int32_t id, const MaintenanceDoneRecord& done);
// The item and its history.
[[nodiscard]] bool DeleteMaintenanceItem(CTripDatabase& db, int32_t id);
// Every item of the vehicle with their histories, and its odometer reading.
[[nodiscard]] bool DeleteVehicleUpkeep(CTripDatabase& db, int32_t vehicle);
// The times the item was done, the latest first.
[[nodiscard]] bool QueryMaintenanceHistory(CTripDatabase& db, int32_t id, std::vector<MaintenanceDoneRecord>& history);

// ---- when an item is due -------------------------------------------------------------------

enum class DueState { Ok, DueSoon, Overdue };

// An item is due soon once 90% of either interval has passed, overdue once either has passed
// whole; the worse of the two counts.
struct MaintenanceDue {
    DueState state = DueState::Ok;
    DueState byDistance = DueState::Ok;
    DueState byTime = DueState::Ok;
    std::optional<double> kmLeft;     // negative when overdue; none without a distance interval
    std::optional<int32_t> dueDateF;  // none without a time interval
};

MaintenanceDue EvaluateMaintenance(const MaintenanceItem& item, double odometerKm, int32_t todayDateF);

}  // namespace odrik
