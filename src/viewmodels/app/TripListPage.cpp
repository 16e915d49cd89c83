#include "viewmodels/app/TripListPage.h"

#include "core/session/ProgramContext.h"

namespace odrik::vm {

TripListPage::TripListPage(ProgramContext& program, Query query, FilterBarModel::Boxes shown, DateRange dates,
                           std::vector<TextColumn> columns)
    : program_(program), query_(query), filters_(shown, dates) {
    table_.columns = std::move(columns);
}

bool TripListPage::Search() {
    const bool read = query_(program_.database(), trips_, FilterValue(filters_.vehicle), FilterValue(filters_.driver),
                             FilterValue(filters_.device), filters_.from, filters_.to);
    FillRows();
    return read;
}

void TripListPage::RefillFilters() { filters_.Refill(program_); }

void TripListPage::FillRows() {
    table_.ClearRows();
    const int metric = program_.settings().Metric;
    for (size_t i = 0; i < trips_.size(); ++i) table_.AddRow(RowTexts(trips_[i], i, metric), Shade(trips_[i]));
}

}  // namespace odrik::vm
