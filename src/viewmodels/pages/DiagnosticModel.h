#pragma once
#include <optional>
#include <vector>

#include "viewmodels/app/TripListPage.h"

namespace odrik::vm {

// The Diagnostic page: the stored trips of the date range with how many trouble codes and freeze
// frames each carries. Each trip of the result holds its trouble-code and freeze-frame lists, which
// the detail dialog shows and may delete.
class DiagnosticModel final : public TripListPage {
public:
    enum Column : size_t {
        kIdColumn,
        kTripColumn,
        kStartColumn,
        kEndColumn,
        kVehicleColumn,
        kDtcCountColumn,
        kFreezeCountColumn,
        kFreezeColumn,
        kDriverColumn
    };

    // The first search waits for the page's first display.
    DiagnosticModel(ProgramContext& program, DateRange dates);

    // The trips the detail dialog works on; it may empty their frame lists.
    std::vector<TripRecord>& detailTrips() { return trips_; }
    ProgramContext& program() { return program_; }

private:
    std::vector<std::string> RowTexts(const TripRecord& trip, size_t position, int metric) const override;
};

// The page's "No of DTCs": the codes of the trip's first trouble-code frame only, "0" without one.
std::string DtcCountText(const TripRecord& trip);

}  // namespace odrik::vm
