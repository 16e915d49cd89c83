/*
 * Runs the trip log page: TripListPage queries through QueryTrips and fills the list, while this
 * class supplies the row cells, the row shade, the detail row and the deletion of chosen trips.
 * The constructor fills the filters and runs a first search.
 */
#include "viewmodels/pages/TripLogModel.h"

#include <algorithm>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/base/TripEncodings.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/ReportQueries.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/app/TripTexts.h"

namespace odrik::vm {
namespace {

constexpr int kHeadingsMessage = 206;
constexpr int kDeleteQuestionMessage = 1201;
// The ID and Driver columns are hidden.
const std::vector<int> kColumnWidths = {0, 40, 115, 115, 100, 60, 68, 68, 100, 100, 100, 100, 100, 68, 100, 100, 0};

}  // namespace

TripLogModel::TripLogModel(ProgramContext& program, DateRange dates)
    : TripListPage(program, QueryTrips, {.vehicle = true, .driver = true}, dates,
                   MakeColumns(Msg(kHeadingsMessage), EmptyHeadings::DropLast, kColumnWidths)) {
    RefillFilters();
    Search();
}

std::optional<size_t> TripLogModel::DetailPosition(std::optional<size_t> firstSelected) const {
    if (trips_.empty()) return std::nullopt;
    // A missing or out-of-range selection falls back to the first trip.
    return firstSelected && *firstSelected < trips_.size() ? *firstSelected : 0;
}

bool TripLogModel::DeleteTrips(const std::vector<size_t>& rows) {
    // Rows past the end are dropped before asking, so if no chosen row is valid nothing is asked
    // and false is returned.
    std::vector<size_t> doomed;
    for (size_t row : rows) {
        if (row < trips_.size()) doomed.push_back(row);
    }
    if (doomed.empty() || !program_.reporter().Confirm(Msg(kDeleteQuestionMessage))) return false;
    // Sorting and removing duplicates makes each trip deleted once and makes the reverse walk
    // strictly bottom-up.
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    bool deleted = true;
    // From the last row up, so that the positions still to delete stay valid.
    for (auto row = doomed.rbegin(); row != doomed.rend() && deleted; ++row) {
        // The first failed delete stops the loop; trips already deleted stay removed, the list is
        // refilled, and false is returned.
        deleted = DeleteTrip(program_.database(), trips_[*row].ID) != 0;
        if (deleted) trips_.erase(trips_.begin() + static_cast<std::ptrdiff_t>(*row));
    }
    FillRows();
    return deleted;
}

std::vector<std::string> TripLogModel::RowTexts(const TripRecord& trip, size_t position, int metric) const {
    // The second cell is the 1-based position in the list, not the trip ID.
    std::vector<std::string> cells = {std::to_string(trip.ID), std::to_string(position + 1),
                                      FormatDateTime(trip.TimeF, trip.DateF), FormatDateTime(trip.TimeE, trip.DateE)};
    for (std::string& text : TripStatisticsTexts(trip, metric)) cells.push_back(std::move(text));
    cells.insert(cells.end(), {trip.vin, trip.Vehicle, trip.Driver});
    return cells;
}

RowShade TripLogModel::Shade(const TripRecord& trip) const {
    // Trips without a VIN are shown muted.
    return trip.vin.empty() ? RowShade::Muted : RowShade::Plain;
}

}  // namespace odrik::vm
