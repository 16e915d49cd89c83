#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/app/ScorecardWeights.h"
#include "core/database/Scorecard.h"
#include "viewmodels/app/FilterBar.h"
#include "viewmodels/app/ListPageModel.h"
#include "viewmodels/app/TextTable.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// A list heading on one line (the page's take two), for a terminal, a CSV file or a workbook.
std::string OneLine(std::string heading);

// One month of a scorecard row's trend; a figure is missing where the month says nothing of it
// (no trips, too short a distance for a score, no fuel figure).
struct TrendMonth {
    std::string month;  // "2024-03"
    std::optional<double> score;
    std::optional<double> events;  // all four kinds, per 100 km or per 100 miles
    std::optional<double> fuel;    // L/100 km or MPG
};

struct ScorecardTrend {
    std::string title;      // whose months they are
    std::string scoreName;  // the series' names, in the unit system of the moment
    std::string eventsName;
    std::string fuelName;            // empty: no fuel series (a driver's trend)
    std::vector<TrendMonth> months;  // 12, oldest first
};

// The Scorecard page: per driver (or vehicle) over the trips of the filters, events per 100 km (or
// miles), idle and top-band shares, fuel, a score and its grade, the best first; under the list the
// weights and the thresholds the trips were counted with, and the selected row's last 12 months.
class ScorecardModel final : public ListPageModel {
public:
    ScorecardModel(ProgramContext& program, DateRange dates);

    FilterBarModel& filters() override { return filters_; }
    const FilterBarModel& filters() const { return filters_; }
    const TextTable& table() const override { return table_; }
    bool Search() override;
    void ShowUnits() override;
    void RefillFilters() { filters_.Refill(program_); }

    ScorecardBy by() const { return by_; }
    // Groups by drivers or vehicles from the next Search on.
    void SetBy(ScorecardBy by) { by_ = by; }
    // "Driver" and "Vehicle", in the order of ScorecardBy.
    static std::vector<std::string> ByChoices();

    const std::vector<ScorecardFigures>& rows() const { return rows_; }
    // The dates searched; an end left open (a command without --from or --to) is that of the trips
    // listed.
    DateRange ShownDates() const;
    const ScorecardWeights& weights() const { return weights_; }
    // The lines printed under every scorecard: the weights, and the thresholds of the trips listed.
    std::string WeightsText() const;
    std::string ThresholdsText() const;

    // The 12 months up to the To date of the row's driver or vehicle, with the same filters.
    // Nothing for a row that is not there, or after a reported database error.
    std::optional<ScorecardTrend> Trend(size_t row) const;

private:
    void FillRows();

    ProgramContext& program_;
    FilterBarModel filters_;
    TextTable table_;
    ScorecardBy by_ = ScorecardBy::Driver;
    ScorecardBy shownBy_ = ScorecardBy::Driver;  // of the rows as they were searched
    // The filters of the rows shown, for their trends.
    struct Searched {
        std::string vehicle, driver, device;
        int32_t to = 0;
    } searched_;
    ScorecardWeights weights_;
    std::vector<ScorecardFigures> rows_;
    ScorecardFigures all_;  // every trip listed, for the thresholds line
    DateRange searchedDates_;
    DateRange listedDates_;  // the first and last start date of the trips listed
};

}  // namespace odrik::vm
