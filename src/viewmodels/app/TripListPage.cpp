/*
 * Base for pages that list trips. Search hands the filter bar's values to the page's query
 * function and rebuilds the rows through the subclass's RowTexts and Shade. It then records
 * whether the search ran, failed or came back empty. EmptyHint turns that record into text, naming
 * the latest stored trip date when the chosen dates held none.
 */
#include "viewmodels/app/TripListPage.h"

#include "core/app/Messages.h"
#include "core/base/TripEncodings.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/app/PageDates.h"

namespace odrik::vm {

namespace {
constexpr int kMsgNoTripsInDates = 2402;
constexpr int kMsgNoTripsStored = 2403;
}  // namespace

TripListPage::TripListPage(ProgramContext& program, Query query, FilterBarModel::Boxes shown, DateRange dates,
                           std::vector<TextColumn> columns)
    : program_(program), query_(query), filters_(shown, dates) {
    table_.columns = std::move(columns);
}

bool TripListPage::Search() {
    const bool read = query_(program_.database(), trips_, FilterValue(filters_.vehicle), FilterValue(filters_.driver),
                             FilterValue(filters_.device), filters_.from, filters_.to);
    // Rows are rebuilt even after a failed read, from whatever the query left in trips_.
    FillRows();
    searched_ = true;
    searchFailed_ = !read;
    // Only a successful empty search looks up the latest week; any other search clears it, so
    // LatestRange never keeps a stale range.
    latest_ = read && trips_.empty() ? LatestTripsWeek(program_) : std::nullopt;
    return read;
}

std::string TripListPage::EmptyHint() const {
    // No hint is given before the first search, when rows exist, or after a failure.
    if (!searched_ || !trips_.empty() || searchFailed_) return {};
    if (!latest_) return Msg(kMsgNoTripsStored);
    // latest_->to is the newest stored trip's date, offered as where trips can be found.
    return MsgWith(kMsgNoTripsInDates, {FormatDate(filters_.from), FormatDate(filters_.to), FormatDate(latest_->to)});
}

void TripListPage::RefillFilters() { filters_.Refill(program_); }

void TripListPage::FillRows() {
    table_.ClearRows();
    // The unit setting is read anew on each fill, which is how ShowUnits picks up a change.
    const int metric = program_.settings().Metric;
    for (size_t i = 0; i < trips_.size(); ++i) table_.AddRow(RowTexts(trips_[i], i, metric), Shade(trips_[i]));
}

}  // namespace odrik::vm
