#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/Maintenance.h"
#include "core/database/Records.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// The texts of the car's upkeep, the same in the window and on the command line. Distances show in
// whole km, or whole miles when the units are imperial; dates as "2024-02-01".

std::string UpkeepDistanceText(double km, int metric);  // "320 km", "199 miles"
std::string UpkeepNumber(double km, int metric);        // "320", "199": the number alone
double UpkeepDistanceFromEntry(double shown, int metric);
double UpkeepDistanceForDisplay(double km, int metric);
// The unit typed distances are in: "km" or "miles".
std::string UpkeepDistanceUnit(int metric);

// "OK", "Due soon", "Overdue".
std::string DueStateText(DueState state);
// When the item is next due: "48800 km / 2027-02-10", either part alone for one interval.
std::string NextDueText(const MaintenanceItem& item, const MaintenanceDue& due, int metric);
// What is due, by the measure that is the worse ("Oil change due in 320 km", "Brake fluid overdue
// since 2024-02-01"); the distance first when both are alike. Empty for an item that is not due.
std::string DueText(const MaintenanceItem& item, const MaintenanceDue& due, int metric);

// An item with the vehicle it belongs to and how due it is today.
struct ItemStatus {
    MaintenanceItem item;
    std::string vehicleName;
    double odometerKm = 0.0;
    MaintenanceDue due;
};

// The items of `vehicle` (0: of every vehicle), each judged at the vehicle's odometer and `today`.
// Items of vehicles no longer listed are left out. False after a reported database error.
bool QueryItemStatuses(ProgramContext& program, int32_t vehicle, int32_t today, std::vector<ItemStatus>& statuses);

// One text per vehicle with items due: "Family car: Oil change due in 320 km; Brake fluid overdue
// since 2024-02-01".
std::vector<std::string> VehicleDueLines(const std::vector<ItemStatus>& statuses, int metric);
// The Home page's line: the vehicles' lines together, or "Maintenance: nothing due".
std::string HomeMaintenanceLine(ProgramContext& program, int32_t today);

// The items that trips just stored made due: their state is worse than at the odometer without
// those trips. One text per item, as DueText gives it, with its vehicle in front.
std::vector<std::string> ItemsMadeDue(ProgramContext& program, const std::vector<int32_t>& storedTripIds,
                                      int32_t today);

// Everything a save of these trips tells: the trouble codes new to their vehicles ("New trouble code
// on ..."), then the maintenance they made due ("Maintenance due after these trips: ...").
std::vector<std::string> WhatStoredTripsTell(ProgramContext& program, const std::vector<int32_t>& storedTripIds,
                                             int32_t today);

// The vehicle's odometer now, as the vehicle list shows it: empty when no reading was typed.
std::string OdometerNowText(ProgramContext& program, const VehicleRecord& vehicle);

// The vehicle of `key`: its number, or else its name. Null when none has it.
const VehicleRecord* FindVehicle(const VehicleList& vehicles, const std::string& key);

}  // namespace odrik::vm
