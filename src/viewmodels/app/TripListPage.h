#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/trip/TripRecord.h"
#include "viewmodels/app/FilterBar.h"
#include "viewmodels/app/ListPageModel.h"
#include "viewmodels/app/TextTable.h"

namespace odrik {
class CTripDatabase;
class ProgramContext;
}  // namespace odrik

namespace odrik::vm {

// A page that lists stored trips (or groups of them) for its filters: Search reads the filters,
// runs the page's query and refills the rows. What a row shows is the page's own.
class TripListPage : public ListPageModel {
public:
    using Query = bool (*)(CTripDatabase& db, std::vector<TripRecord>& list, const std::string& vehicle,
                           const std::string& driver, const std::string& device, int32_t from, int32_t to);

    FilterBarModel& filters() override { return filters_; }
    const TextTable& table() const override { return table_; }
    const std::vector<TripRecord>& trips() const { return trips_; }

    // False after a database error (reported); the rows then show what was read before it.
    bool Search() override;
    void ShowUnits() override { FillRows(); }
    void RefillFilters();
    std::string EmptyHint() const override;
    std::optional<DateRange> LatestRange() const override { return latest_; }

protected:
    TripListPage(ProgramContext& program, Query query, FilterBarModel::Boxes shown, DateRange dates,
                 std::vector<TextColumn> columns);

    // Rebuilds every row from `trips_`, in the unit system of the moment.
    void FillRows();
    virtual std::vector<std::string> RowTexts(const TripRecord& trip, size_t position, int metric) const = 0;
    virtual RowShade Shade(const TripRecord&) const { return RowShade::Plain; }

    ProgramContext& program_;
    std::vector<TripRecord> trips_;

private:
    Query query_;
    bool searched_ = false;  // a page that searches when first shown has nothing to say before
    bool searchFailed_ = false;
    std::optional<DateRange> latest_;  // found by a search that found no trips
    FilterBarModel filters_;
    TextTable table_;
};

}  // namespace odrik::vm
