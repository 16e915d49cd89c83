#include "viewmodels/pages/DiagnosticModel.h"

#include "core/app/Messages.h"
#include "core/base/TripEncodings.h"
#include "core/database/ReportQueries.h"

namespace odrik::vm {
namespace {

constexpr int kHeadingsMessage = 227;
// The ID, Freeze Frame and Driver columns are hidden.
const std::vector<int> kColumnWidths = {0, 60, 115, 115, 100, 120, 120, 0, 0};

}  // namespace

std::string DtcCountText(const TripRecord& trip) {
    return std::to_string(trip.dtcFrames.empty() ? 0 : trip.dtcFrames.front().CodeCount());
}

DiagnosticModel::DiagnosticModel(ProgramContext& program, DateRange dates)
    : TripListPage(program, QueryTripsWithFrames, {.vehicle = true, .driver = true}, dates,
                   MakeColumns(Msg(kHeadingsMessage), EmptyHeadings::DropLast, kColumnWidths)) {
    RefillFilters();
    // The codes and frames of every trip of the dates are read when the page is first shown.
    SearchNowOrWhenShown();
}

std::vector<std::string> DiagnosticModel::RowTexts(const TripRecord& trip, size_t position, int) const {
    return {"",
            std::to_string(position + 1),
            FormatDateTime(trip.TimeF, trip.DateF),
            FormatDateTime(trip.TimeE, trip.DateE),
            trip.Vehicle,
            DtcCountText(trip),
            std::to_string(trip.freezeFrames.size()),
            "",
            trip.Driver};
}

}  // namespace odrik::vm
