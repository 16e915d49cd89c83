/*
 * Sets up the Home page as a trip list of QueryTripSummary groups, and turns each group into one
 * row of texts.
 */
#include "viewmodels/app/HomeModel.h"

#include "core/app/Messages.h"
#include "core/database/ReportQueries.h"
#include "viewmodels/app/TripTexts.h"

namespace odrik::vm {
namespace {

constexpr int kHeadingsMessage = 232;
// The first column (a blank heading) and the driver column are hidden.
const std::vector<int> kColumnWidths = {0, 100, 100, 100, 80, 90, 100, 130, 120, 130, 120, 130, 100, 0};

}  // namespace

HomeModel::HomeModel(ProgramContext& program, DateRange dates)
    : TripListPage(program, QueryTripSummary, {.vehicle = true, .driver = true}, dates,
                   MakeColumns(Msg(kHeadingsMessage), EmptyHeadings::DropAll, kColumnWidths)) {
    // The boxes are filled before the first search, which reads the filters.
    RefillFilters();
    Search();
}

std::vector<std::string> HomeModel::RowTexts(const TripRecord& group, size_t, int metric) const {
    // The first cell fills the hidden first column. The driver goes last, into the last zero-width
    // column.
    std::vector<std::string> cells = {"0", group.Vehicle, group.vin};
    for (std::string& text : TripStatisticsTexts(group, metric)) cells.push_back(std::move(text));
    cells.push_back(group.Driver);
    return cells;
}

}  // namespace odrik::vm
