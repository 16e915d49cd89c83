#pragma once
#include <optional>
#include <vector>

#include "viewmodels/app/TripListPage.h"

namespace odrik::vm {

// The Trip Log page: one row per stored trip of the date range, with its statistics. A row opens the
// trip detail views, which work on this page's list of trips.
class TripLogModel final : public TripListPage {
public:
    enum Column : size_t { kIdColumn, kTripColumn, kStartColumn, kVinColumn = 14, kVehicleColumn, kDriverColumn };

    TripLogModel(ProgramContext& program, DateRange dates);

    // The position the detail views open at: the first selected row, or the first trip when none
    // is selected; nothing when the list is empty.
    std::optional<size_t> DetailPosition(std::optional<size_t> firstSelected) const;

    // Deletes the trips of these rows from the database, with their samples and frames, once the
    // user agreed; the rows go and the rest are numbered again. False when the user declined or a
    // delete failed (reported; the trips deleted before it are gone from the list).
    bool DeleteTrips(const std::vector<size_t>& rows);

    // The trips the detail views work on: they may delete trips and change their vehicle and
    // driver, and read each trip's samples into it.
    std::vector<TripRecord>& detailTrips() { return trips_; }
    ProgramContext& program() { return program_; }
    // The detail views changed the trips: the rows show them as they are now.
    void TripsChanged() { FillRows(); }

private:
    std::vector<std::string> RowTexts(const TripRecord& trip, size_t position, int metric) const override;
    RowShade Shade(const TripRecord& trip) const override;
};

}  // namespace odrik::vm
