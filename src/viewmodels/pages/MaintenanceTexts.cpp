/*
 * Builds the upkeep texts shared by the window and the command line: distances converted between
 * km and the units shown, due states, next-due dates and per-vehicle summaries. QueryItemStatuses
 * is the common source: it reads the items, looks up each owner in the program's vehicle list,
 * reads each vehicle's odometer and judges every item with EvaluateMaintenance. VehicleDueLines
 * and HomeMaintenanceLine turn those statuses into lines. ItemsMadeDue judges the same items again
 * at the odometer without the just-stored trips to find what those trips made due.
 */
#include "viewmodels/pages/MaintenanceTexts.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/database/TroubleCodeHistory.h"
#include "core/pid/Units.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/pages/CodeHistoryModel.h"

namespace odrik::vm {
namespace {

constexpr int kDueIn = 2800;
constexpr int kDueOn = 2801;
constexpr int kOverdueBy = 2802;
constexpr int kOverdueSince = 2803;
constexpr int kVehicleLine = 2804;
constexpr int kStateOk = 2805;
constexpr int kStateDueSoon = 2806;
constexpr int kStateOverdue = 2807;
constexpr int kNothingDue = 2808;
constexpr int kKm = 2825;
constexpr int kMadeDue = 2824;

// Linear search by ID; null for a vehicle no longer in the list, which QueryItemStatuses uses to
// skip that vehicle's items.
const VehicleRecord* VehicleById(const VehicleList& vehicles, int32_t id) {
    const auto found =
        std::find_if(vehicles.begin(), vehicles.end(), [&](const VehicleRecord& v) { return v.ID == id; });
    return found == vehicles.end() ? nullptr : &*found;
}

}  // namespace

// Kilometres are the stored unit and only non-metric settings convert, so 320 km is shown as about
// 199 miles.
double UpkeepDistanceForDisplay(double km, int metric) { return IsMetric(metric) ? km : km * kKmToMilesInDistances; }

// The inverse of UpkeepDistanceForDisplay, so a typed distance is stored in km whatever units are
// shown.
double UpkeepDistanceFromEntry(double shown, int metric) {
    return IsMetric(metric) ? shown : shown / kKmToMilesInDistances;
}

std::string UpkeepDistanceUnit(int metric) { return IsMetric(metric) ? Msg(kKm) : Msg(text::kMiles); }

// llround rounds half away from zero after conversion: 320.5 km in metric units gives "321".
std::string UpkeepNumber(double km, int metric) {
    return std::to_string(std::llround(UpkeepDistanceForDisplay(km, metric)));
}

std::string UpkeepDistanceText(double km, int metric) {
    return UpkeepNumber(km, metric) + " " + UpkeepDistanceUnit(metric);
}

std::string DueStateText(DueState state) {
    switch (state) {
        case DueState::DueSoon: return Msg(kStateDueSoon);
        case DueState::Overdue: return Msg(kStateOverdue);
        case DueState::Ok: break;
    }
    return Msg(kStateOk);
}

// The distance part is the last service reading plus the interval, so lastKm 45000 and everyKm
// 3800 give "48800 km". A date follows after " / " only when the evaluation has one, and an item
// with neither gives an empty text.
std::string NextDueText(const MaintenanceItem& item, const MaintenanceDue& due, int metric) {
    std::string next;
    if (due.kmLeft) next = UpkeepDistanceText(item.lastKm + item.everyKm, metric);
    if (due.dueDateF) next += (next.empty() ? "" : " / ") + FormatDate(*due.dueDateF);
    return next;
}

// The distance wording is used only when the distance measure alone reaches the overall state and
// a km figure exists; otherwise the date wording is used. An overdue kmLeft is negative and is
// negated, so -120 reads as overdue by 120 km.
std::string DueText(const MaintenanceItem& item, const MaintenanceDue& due, int metric) {
    if (due.state == DueState::Ok) return {};
    const bool overdue = due.state == DueState::Overdue;
    if (due.byDistance == due.state && due.kmLeft) {
        return overdue ? MsgWith(kOverdueBy, {item.Name, UpkeepDistanceText(-*due.kmLeft, metric)})
                       : MsgWith(kDueIn, {item.Name, UpkeepDistanceText(*due.kmLeft, metric)});
    }
    const std::string date = FormatDate(due.dueDateF.value_or(0));
    return MsgWith(overdue ? kOverdueSince : kDueOn, {item.Name, date});
}

// The output is cleared first, so no entries from an earlier call remain. A failed odometer read
// returns false at once and leaves the statuses judged before it in place.
bool QueryItemStatuses(ProgramContext& program, int32_t vehicle, int32_t today, std::vector<ItemStatus>& statuses) {
    statuses.clear();
    std::vector<MaintenanceItem> items;
    if (!QueryMaintenanceItems(program.database(), vehicle, items)) return false;
    std::map<int32_t, double> odometers;  // read once per vehicle
    for (MaintenanceItem& item : items) {
        const VehicleRecord* owner = VehicleById(program.vehicles(), item.vehicle);
        if (owner == nullptr) continue;
        auto odometer = odometers.find(item.vehicle);
        if (odometer == odometers.end()) {
            const std::optional<double> km = QueryOdometerKm(program.database(), owner->ID, owner->Name);
            if (!km) return false;
            odometer = odometers.emplace(item.vehicle, *km).first;
        }
        ItemStatus status;
        // The evaluation must come before the item is moved into the status on the next line.
        status.due = EvaluateMaintenance(item, odometer->second, today);
        status.item = std::move(item);
        status.vehicleName = owner->Name;
        status.odometerKm = odometer->second;
        statuses.push_back(std::move(status));
    }
    return true;
}

// Statuses must be grouped by vehicle: each run of consecutive entries for one vehicle makes one
// line, so a vehicle split across two runs gives two lines. A vehicle whose due texts are all
// empty adds no line.
std::vector<std::string> VehicleDueLines(const std::vector<ItemStatus>& statuses, int metric) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < statuses.size();) {
        std::string due;
        size_t next = i;
        for (; next < statuses.size() && statuses[next].item.vehicle == statuses[i].item.vehicle; ++next) {
            const std::string text = DueText(statuses[next].item, statuses[next].due, metric);
            if (text.empty()) continue;
            due += (due.empty() ? "" : "; ") + text;
        }
        if (!due.empty()) lines.push_back(MsgWith(kVehicleLine, {statuses[i].vehicleName, due}));
        i = next;
    }
    return lines;
}

// Vehicle 0 asks for every vehicle's items. Lines are joined with "  |  ", and the fallback text
// is returned when no vehicle has anything due.
std::string HomeMaintenanceLine(ProgramContext& program, int32_t today) {
    std::vector<ItemStatus> statuses;
    QueryItemStatuses(program, 0, today, statuses);
    std::string line;
    for (const std::string& vehicle : VehicleDueLines(statuses, program.settings().Metric)) {
        line += (line.empty() ? "" : "  |  ") + vehicle;
    }
    return line.empty() ? Msg(kNothingDue) : line;
}

std::vector<std::string> ItemsMadeDue(ProgramContext& program, const std::vector<int32_t>& storedTripIds,
                                      int32_t today) {
    std::vector<std::string> made;
    if (storedTripIds.empty()) return made;
    std::vector<ItemStatus> statuses;
    if (!QueryItemStatuses(program, 0, today, statuses)) return made;
    std::map<int32_t, std::optional<double>> before;  // the odometer without the new trips
    for (const ItemStatus& status : statuses) {
        // An item that is Ok now cannot have been made due, so no odometer is read for it.
        if (status.due.state == DueState::Ok) continue;
        auto odometer = before.find(status.item.vehicle);
        // The earlier reading is cached per vehicle even when it fails, so a failed vehicle is not
        // read again for its later items.
        if (odometer == before.end()) {
            odometer = before
                           .emplace(status.item.vehicle, QueryOdometerKm(program.database(), status.item.vehicle,
                                                                         status.vehicleName, storedTripIds))
                           .first;
        }
        if (!odometer->second) continue;
        // Reported only when the state at the earlier reading compares below the current one, for
        // example DueSoon now but Ok before. An item that was already as due is left out.
        if (EvaluateMaintenance(status.item, *odometer->second, today).state >= status.due.state) continue;
        made.push_back(
            MsgWith(kVehicleLine, {status.vehicleName, DueText(status.item, status.due, program.settings().Metric)}));
    }
    return made;
}

std::vector<std::string> WhatStoredTripsTell(ProgramContext& program, const std::vector<int32_t>& storedTripIds,
                                             int32_t today) {
    std::vector<std::string> lines;
    if (storedTripIds.empty()) return lines;
    std::vector<NewTroubleCode> codes;
    // A failed read was reported; the codes found before it are told.
    static_cast<void>(
        FindNewTroubleCodes(program.database(), program.dtcs(), program.vehicles(), storedTripIds, codes));
    for (const NewTroubleCode& code : codes) lines.push_back(NewTroubleCodeText(code));
    for (const std::string& item : ItemsMadeDue(program, storedTripIds, today)) {
        lines.push_back(MsgWith(kMadeDue, {item}));
    }
    return lines;
}

// Without a typed reading the text is empty and no odometer is computed; a failed km read also
// gives an empty text.
std::string OdometerNowText(ProgramContext& program, const VehicleRecord& vehicle) {
    if (!QueryOdometerReading(program.database(), vehicle.ID)) return {};
    const std::optional<double> km = QueryOdometerKm(program.database(), vehicle.ID, vehicle.Name);
    return km ? UpkeepDistanceText(*km, program.settings().Metric) : "";
}

// IDs are checked across the whole list before any name, so a key of "3" picks vehicle 3 even when
// another vehicle is named "3".
const VehicleRecord* FindVehicle(const VehicleList& vehicles, const std::string& key) {
    const auto numbered = std::find_if(vehicles.begin(), vehicles.end(),
                                       [&](const VehicleRecord& v) { return std::to_string(v.ID) == key; });
    if (numbered != vehicles.end()) return &*numbered;
    const auto named =
        std::find_if(vehicles.begin(), vehicles.end(), [&](const VehicleRecord& v) { return v.Name == key; });
    return named == vehicles.end() ? nullptr : &*named;
}

}  // namespace odrik::vm
