/*
 * Maintenance page model for one chosen vehicle. It lists the vehicle's upkeep items with their
 * intervals, last service and due state, plus the service history of the chosen item.
 * ChooseVehicle calls Refresh, which reads the odometer and item statuses and fills items_ and
 * statuses_ in the same loop, so table row n and statuses_[n] describe the same item. New, Done
 * and Delete write to the database and then call Refresh. Distances are typed in the user's unit
 * and converted to kilometres through ParseDistance.
 */
#include "viewmodels/pages/MaintenanceModel.h"

#include <algorithm>
#include <cstdlib>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/base/FieldWidths.h"
#include "core/base/TripEncodings.h"
#include "core/session/ProgramContext.h"

namespace odrik::vm {
namespace {

constexpr int kItemHeadings = 2810;
constexpr int kEveryDistance = 2814;
constexpr int kOdometerNow = 2819;
constexpr int kNeedsInterval = 2821;
constexpr int kDeleteQuestion = 2822;
constexpr int kDoneOn = 2823;
constexpr int kHistoryHeadings = 2837;
constexpr int kNotANumber = 2838;
const std::vector<int> kItemWidths = {0, 160, 80, 70, 100, 90, 170, 80};

// A whole or decimal number that is not negative; an empty text is 0.
bool ParseAmount(const std::string& text, double& value) {
    // The value is set first, so an empty text yields 0 and success. Trailing characters,
    // negatives and text with no number fail.
    value = 0.0;
    if (text.empty()) return true;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && value >= 0.0;
}

}  // namespace

MaintenanceModel::MaintenanceModel(ProgramContext& program, int32_t today) : program_(program), today_(today) {
    items_.columns = MakeColumns(Msg(kItemHeadings), EmptyHeadings::DropLast, kItemWidths);
    items_.columns[kEveryColumn].heading = EveryDistanceCaption();
    history_.columns = MakeColumns(Msg(kHistoryHeadings), EmptyHeadings::DropLast, {110, 110});
    for (const VehicleRecord& v : program.vehicles()) {
        vehicle_.entries.push_back(v.Name);
        vehicle_.values.push_back(v.ID);
    }
    // It opens on the first vehicle with something due.
    std::vector<ItemStatus> all;
    // The statuses of vehicle 0 are collected into `all`, and the first item whose state is not Ok
    // picks the vehicle the page opens on. Without one it opens on entry 0.
    QueryItemStatuses(program, 0, today, all);
    size_t first = 0;
    const auto due =
        std::find_if(all.begin(), all.end(), [](const ItemStatus& s) { return s.due.state != DueState::Ok; });
    if (due != all.end()) {
        first = static_cast<size_t>(std::find(vehicle_.values.begin(), vehicle_.values.end(), due->item.vehicle) -
                                    vehicle_.values.begin());
    }
    // With no vehicles, nothing is selected and both lists stay empty.
    if (!vehicle_.entries.empty()) ChooseVehicle(first);
}

std::string MaintenanceModel::EveryDistanceCaption() const {
    return MsgWith(kEveryDistance, {UpkeepDistanceUnit(program_.settings().Metric)});
}

void MaintenanceModel::ChooseVehicle(size_t entry) {
    if (entry >= vehicle_.entries.size()) return;
    vehicle_.Select(entry);
    Refresh();
}

int32_t MaintenanceModel::VehicleId() const { return vehicle_.selected ? vehicle_.values[*vehicle_.selected] : 0; }

// All lists, statuses, the item choice and the odometer are reset first, so a missing vehicle
// leaves an empty page and still returns true.
bool MaintenanceModel::Refresh() {
    items_.ClearRows();
    history_.ClearRows();
    statuses_.clear();
    chosenItem_.reset();
    odometerKm_ = 0.0;
    const int32_t id = VehicleId();
    if (id == 0) return true;
    const VehicleRecord* vehicle = FindVehicle(program_.vehicles(), std::to_string(id));
    if (vehicle == nullptr) return true;
    const std::optional<double> odometer = QueryOdometerKm(program_.database(), vehicle->ID, vehicle->Name);
    odometerKm_ = odometer.value_or(0.0);
    // When the odometer read fails, the statuses are not queried, the item list stays empty, and
    // the result is false.
    const bool read = odometer && QueryItemStatuses(program_, id, today_, statuses_);
    const int metric = program_.settings().Metric;
    for (const ItemStatus& s : statuses_) {
        const MaintenanceItem& item = s.item;
        const std::string next = NextDueText(item, s.due, metric);
        // A zero interval shows as an empty cell, so an item due only by months has no distance
        // and the reverse.
        items_.AddRow({std::to_string(item.ID), item.Name, item.everyKm > 0 ? UpkeepNumber(item.everyKm, metric) : "",
                       item.everyMonths > 0 ? std::to_string(item.everyMonths) : "", FormatDate(item.lastDateF),
                       UpkeepDistanceText(item.lastKm, metric), next, DueStateText(s.due.state)});
    }
    return read;
}

// Returns null for a row past the end, which is how ChooseItem, Done and Delete ignore a stale
// row.
const ItemStatus* MaintenanceModel::StatusOf(size_t row) const {
    return row < statuses_.size() ? &statuses_[row] : nullptr;
}

void MaintenanceModel::ChooseItem(size_t row) {
    history_.ClearRows();
    chosenItem_.reset();
    const ItemStatus* status = StatusOf(row);
    if (status == nullptr) return;
    chosenItem_ = row;
    std::vector<MaintenanceDoneRecord> done;
    // A failed read was reported; the history shows what came before it.
    static_cast<void>(QueryMaintenanceHistory(program_.database(), status->item.ID, done));
    for (const MaintenanceDoneRecord& d : done) {
        history_.AddRow({FormatDate(d.DateF), UpkeepDistanceText(d.km, program_.settings().Metric)});
    }
}

std::string MaintenanceModel::HistoryCaption() const {
    const ItemStatus* status = chosenItem_ ? StatusOf(*chosenItem_) : nullptr;
    return status ? MsgWith(kDoneOn, {status->item.Name}) : "";
}

std::string MaintenanceModel::OdometerText() const {
    if (VehicleId() == 0) return {};
    return MsgWith(kOdometerNow, {UpkeepDistanceText(odometerKm_, program_.settings().Metric)});
}

std::string MaintenanceModel::OdometerEntryText() const {
    return UpkeepNumber(odometerKm_, program_.settings().Metric);
}

// The text is parsed in the user's unit and converted to km. A bad text is reported here, so
// callers just return false.
bool MaintenanceModel::ParseDistance(const std::string& text, double& km) const {
    double shown = 0.0;
    if (!ParseAmount(text, shown)) {
        program_.reporter().ShowMessage(MsgWith(kNotANumber, {text}));
        return false;
    }
    km = UpkeepDistanceFromEntry(shown, program_.settings().Metric);
    return true;
}

bool MaintenanceModel::New(const std::string& name, const std::string& everyDistance, const std::string& everyMonths,
                           int32_t lastDateF, const std::string& odometer) {
    if (VehicleId() == 0) return false;
    MaintenanceItem item;
    double months = 0.0;
    // An empty distance parses as 0. An empty odometer is replaced below by the current reading.
    if (!ParseDistance(everyDistance, item.everyKm) || !ParseDistance(odometer, item.lastKm)) return false;
    // Months must be whole: "6" passes, while "6.5" parses but fails the integer comparison and is
    // refused.
    if (!ParseAmount(everyMonths, months) || months != static_cast<int32_t>(months)) {
        program_.reporter().ShowMessage(MsgWith(kNotANumber, {everyMonths}));
        return false;
    }
    item.everyMonths = static_cast<int32_t>(months);
    item.Name = CutToWidth(name, width::kName);
    // An item needs a name and at least one interval, by distance or by months.
    if (item.Name.empty() || (item.everyKm <= 0.0 && item.everyMonths == 0)) {
        program_.reporter().ShowMessage(Msg(kNeedsInterval));
        return false;
    }
    item.vehicle = VehicleId();
    item.lastDateF = lastDateF;
    if (odometer.empty()) item.lastKm = odometerKm_;
    if (AddMaintenanceItem(program_.database(), item) == 0) return false;
    Refresh();
    return true;
}

// An empty odometer records the current reading. After the write, Refresh clears the item choice,
// so ChooseItem re-selects the row and reloads its history with the new record.
bool MaintenanceModel::Done(size_t row, int32_t dateF, const std::string& odometer) {
    const ItemStatus* status = StatusOf(row);
    double km = odometerKm_;
    if (status == nullptr || (!odometer.empty() && !ParseDistance(odometer, km))) return false;
    const int32_t id = status->item.ID;
    if (!MarkMaintenanceDone(program_.database(), id, {dateF, km})) return false;
    Refresh();
    ChooseItem(row);
    return true;
}

bool MaintenanceModel::Delete(size_t row) {
    const ItemStatus* status = StatusOf(row);
    // Nothing is deleted unless the user confirms the question naming the item.
    if (status == nullptr || !program_.reporter().Confirm(MsgWith(kDeleteQuestion, {status->item.Name}))) return false;
    if (!DeleteMaintenanceItem(program_.database(), status->item.ID)) return false;
    Refresh();
    return true;
}

}  // namespace odrik::vm
