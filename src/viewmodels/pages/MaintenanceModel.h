#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "viewmodels/app/ChoiceLists.h"
#include "viewmodels/app/TextTable.h"
#include "viewmodels/pages/MaintenanceTexts.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// The maintenance dialog: a vehicle chosen, its items with how due each is, and the history of the
// item chosen. New, Done and Delete write at once (each is one change the user asked for).
class MaintenanceModel {
public:
    enum Column : size_t {
        kIdColumn,
        kNameColumn,
        kEveryColumn,
        kMonthsColumn,
        kLastDoneColumn,
        kAtColumn,
        kNextDueColumn,
        kStateColumn
    };

    MaintenanceModel(ProgramContext& program, int32_t today);

    ChoiceBox& vehicle() { return vehicle_; }
    // Chooses the vehicle of that entry and reads its items.
    void ChooseVehicle(size_t entry);
    // Reads the chosen vehicle's items again. False after a reported database error.
    bool Refresh();

    const TextTable& items() const { return items_; }
    // "Done on, Odometer" of the chosen item, the latest first.
    const TextTable& history() const { return history_; }
    void ChooseItem(size_t row);
    // The heading above the history: "Oil change was done on:".
    std::string HistoryCaption() const;
    // "Odometer now: 50520 km"; empty without a vehicle.
    std::string OdometerText() const;
    // The odometer now in the units shown, whole, for the form's field.
    std::string OdometerEntryText() const;
    int32_t today() const { return today_; }
    // "Every (km)" or "Every (miles)".
    std::string EveryDistanceCaption() const;

    // A new item of the chosen vehicle from the form's texts: numbers in the units shown, an empty
    // number meaning "not by this measure". One that has no name or no interval is refused with
    // the reason reported. False when nothing was added.
    bool New(const std::string& name, const std::string& everyDistance, const std::string& everyMonths,
             int32_t lastDateF, const std::string& odometer);
    // The item of `row` was done on that day at that reading.
    bool Done(size_t row, int32_t dateF, const std::string& odometer);
    // Deletes the item of `row` and its history, after asking. False when declined or failed.
    bool Delete(size_t row);

private:
    int32_t VehicleId() const;
    const ItemStatus* StatusOf(size_t row) const;
    bool ParseDistance(const std::string& text, double& km) const;

    ProgramContext& program_;
    int32_t today_;
    ChoiceBox vehicle_;
    TextTable items_;
    TextTable history_;
    std::vector<ItemStatus> statuses_;
    std::optional<size_t> chosenItem_;
    double odometerKm_ = 0.0;
};

}  // namespace odrik::vm
