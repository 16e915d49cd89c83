#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/database/TroubleCodeHistory.h"
#include "viewmodels/app/ChoiceLists.h"
#include "viewmodels/app/TextTable.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// The headings of the rows below, as the History view shows them.
std::vector<std::string> CodeHistoryHeadings();
// A code's row: Code, Text, Type ("Stored"/"Pending"), First Seen, Last Seen (the trips' starts),
// Trips, State ("Active"/"Cleared").
std::vector<std::string> CodeHistoryCells(const TroubleCodeHistoryEntry& entry);
// "New trouble code on Family car: P0133 O2 Sensor Circuit Slow Response (trip 12, 2024-03-02 08:00:00)".
std::string NewTroubleCodeText(const NewTroubleCode& code);

// The Diagnostic page's History view: a vehicle chosen, the codes its trips carried within the
// dates (the page's), the trip each was first seen in.
class CodeHistoryModel {
public:
    enum Column : size_t {
        kCodeColumn,
        kTextColumn,
        kTypeColumn,
        kFirstColumn,
        kLastColumn,
        kTripsColumn,
        kStateColumn
    };

    explicit CodeHistoryModel(ProgramContext& program);

    // The vehicles anew (the first one chosen when none was); keeps the choice when it is still listed.
    void RefillVehicles();
    ChoiceBox& vehicle() { return vehicle_; }
    void SetDates(int32_t from, int32_t to);
    // Reads the chosen vehicle's history. False after a reported database error.
    bool Search();

    const TextTable& table() const { return table_; }
    // The trip where the row's code was first seen; 0 for no row.
    int32_t FirstTrip(size_t row) const;
    // The trip of the row's first sighting with its frames, for the diagnostic detail. False when it
    // is gone or could not be read (reported).
    bool ReadFirstTrip(size_t row, TripRecord& trip) const;
    // The chosen vehicle's name; empty without one.
    std::string VehicleName() const;
    // A line for a vehicle whose trips carried no code (empty when there are rows or no vehicle).
    std::string EmptyText() const;
    const std::vector<TroubleCodeHistoryEntry>& entries() const { return entries_; }

private:
    ProgramContext& program_;
    ChoiceBox vehicle_;
    int32_t from_ = 0;
    int32_t to_ = 99991231;
    TextTable table_;
    std::vector<TroubleCodeHistoryEntry> entries_;
    bool searched_ = false;
};

}  // namespace odrik::vm
