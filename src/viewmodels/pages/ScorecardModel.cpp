/*
 * Builds the Scorecard page's rows, its weights and thresholds lines, and one row's twelve-month
 * trend. Search stores the filters and grouping in searched_ and shownBy_, streams the trips
 * through a ScorecardTally, and keeps the ranked rows, the all-trips figures and the span of dates
 * listed. FillRows formats rows_ in the current unit system, so ShowUnits only refills. Trend
 * works from searched_ and shownBy_ rather than from the filter bar's current state, so the trend
 * matches the rows on screen.
 */
#include "viewmodels/pages/ScorecardModel.h"

#include <algorithm>
#include <cstdio>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/pid/Units.h"
#include "core/session/ProgramContext.h"

namespace odrik::vm {
namespace {

constexpr int kMsgHeadingsKm = 2703;
constexpr int kMsgHeadingsMiles = 2704;
constexpr int kMsgWeights = 2705;
constexpr int kMsgThresholds = 2706;
constexpr int kMsgThresholdValue = 2707;
constexpr int kMsgTripsWithoutThresholds = 2708;
constexpr int kMsgScore = 2709;
constexpr int kMsgEventsPer100Km = 2710;
constexpr int kMsgEventsPer100Miles = 2711;
constexpr int kMsgFuelPer100Km = 2712;
constexpr int kMsgFuelMpg = 2713;
constexpr int kMsgTrendTitle = 2714;
constexpr int kMsgNotAvailable = 2715;

constexpr double kMilesPerKm = 0.62137;  // as the Home page converts distances
constexpr double kStandardGravity = 9.80665;
// One width per column, thirteen in all, matching the thirteen cells FillRows gives each row.
const std::vector<int> kColumnWidths = {80, 45, 70, 70, 70, 70, 90, 90, 50, 60, 100, 50, 50};

// The value is written into the 64-byte buffer with `decimals` digits after the point, so
// Fixed(3.14159, 2) is "3.14".
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string OrNotAvailable(const std::optional<double>& value, int decimals) {
    return value ? Fixed(*value, decimals) : Msg(kMsgNotAvailable);
}

// Hours beyond a day keep counting: "123:04:05".
std::string DurationText(int64_t seconds) {
    char text[64];
    // Whole hours, then the minutes and seconds of the remainder, each with at least two digits:
    // 443045 seconds gives 123, 4 and 5, so "123:04:05".
    std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds % 3600 / 60), static_cast<long long>(seconds % 60));
    return text;
}

// Per 100 km, or per 100 miles outside the metric system.
std::optional<double> PerHundred(const std::optional<double>& per100Km, bool metric) {
    // Missing values and metric units pass through unchanged. Otherwise the rate is divided by
    // miles per km, so 2 events per 100 km become about 3.22 per 100 miles.
    if (!per100Km || metric) return per100Km;
    return *per100Km / kMilesPerKm;
}

std::string WeightText(double weight) { return TrimNumberText(Fixed(weight, 3)); }

// "0.35 g (3.43 m/s²)", or "0.3-0.35 g (2.94-3.43 m/s²)" over trips counted differently.
std::string ThresholdText(const ValueRange& range) {
    // Each end of the range is formatted once per unit: g with three decimals and trimmed, m/s²
    // with two decimals and untrimmed. Equal ends collapse to one value, so 0.35 g gives "0.35"
    // and "3.43".
    const auto span = [&](double factor, int decimals, bool trim) {
        const auto one = [&](double g) {
            const std::string text = Fixed(g * factor, decimals);
            return trim ? TrimNumberText(text) : text;
        };
        const std::string low = one(range.low);
        const std::string high = one(range.high);
        return low == high ? low : low + "-" + high;
    };
    return MsgWith(kMsgThresholdValue, {span(1.0, 3, true), span(kStandardGravity, 2, false)});
}

}  // namespace

std::string OneLine(std::string heading) {
    std::replace(heading.begin(), heading.end(), '\n', ' ');
    return heading;
}

ScorecardModel::ScorecardModel(ProgramContext& program, DateRange dates)
    : program_(program),
      filters_({.vehicle = true, .driver = true, .device = true}, dates),
      weights_(ReadScorecardWeights(program.home().ConfigPath())) {
    // The filters are filled before the first FillRows, which sets only the column headings here
    // because rows_ is still empty.
    RefillFilters();
    FillRows();
}

std::vector<std::string> ScorecardModel::ByChoices() { return {Msg(text::kDriver), Msg(text::kVehicle)}; }

bool ScorecardModel::Search() {
    // The filters and the grouping are stored before reading, so Trend and ShownDates later use
    // exactly what produced these rows even if the bar changes afterwards.
    searched_ = {FilterValue(filters_.vehicle), FilterValue(filters_.driver), FilterValue(filters_.device),
                 filters_.to};
    shownBy_ = by_;
    // Summed as they are read: a fleet's year is tens of thousands of trips.
    ScorecardTally tally(shownBy_);
    DateRange listed;
    const bool read = VisitScorecardTrips(program_.database(), searched_.vehicle, searched_.driver, searched_.device,
                                          filters_.from, filters_.to, [&](const ScorecardTrip& trip) {
                                              tally.Add(trip);
                                              // A from of 0 means no trip has been seen yet; the
                                              // first trip sets it and later trips can only lower
                                              // it.
                                              if (listed.from == 0 || trip.DateF < listed.from)
                                                  listed.from = trip.DateF;
                                              listed.to = std::max(listed.to, trip.DateF);
                                          });
    // The rows are replaced even when the read fails part-way, so the list shows the trips tallied
    // before the failure, and the return value reports the failure.
    rows_ = tally.Ranked(weights_);
    all_ = tally.all();
    searchedDates_ = {filters_.from, filters_.to};
    listedDates_ = listed;
    FillRows();
    return read;
}

void ScorecardModel::ShowUnits() { FillRows(); }

DateRange ScorecardModel::ShownDates() const {
    DateRange shown = searchedDates_;
    // With no trips listed, the searched dates are returned unchanged.
    if (listedDates_.from == 0) return shown;
    if (!IsValidDateF(shown.from)) shown.from = listedDates_.from;
    // An invalid end, or an end of 99991231, is replaced by the last listed start date.
    if (!IsValidDateF(shown.to) || shown.to == 99991231) shown.to = listedDates_.to;
    return shown;
}

void ScorecardModel::FillRows() {
    const bool metric = program_.settings().Metric != 0;
    // The columns are rebuilt on every fill so that the headings follow the current unit setting.
    table_.columns =
        MakeColumns(Msg(metric ? kMsgHeadingsKm : kMsgHeadingsMiles), EmptyHeadings::DropAll, kColumnWidths);
    table_.ClearRows();
    const std::string notAvailable = Msg(kMsgNotAvailable);
    for (const ScorecardFigures& row : rows_) {
        std::vector<std::string> cells = {row.name, std::to_string(row.trips),
                                          Fixed(metric ? row.distanceKm : row.distanceKm * kMilesPerKm, 1),
                                          DurationText(row.drivingSeconds)};
        for (ScorecardEvent event : {kHardBraking, kExtremeBraking, kHardAcceleration, kExtremeAcceleration}) {
            cells.push_back(OrNotAvailable(PerHundred(row.Per100Km(event), metric), 2));
        }
        cells.push_back(OrNotAvailable(row.IdleShare(), 1));
        cells.push_back(OrNotAvailable(row.TopBandShare(), 1));
        // Fuel gets one decimal in metric units and none in MPG.
        cells.push_back(
            TripListFuelText(static_cast<float>(row.Fuel()), static_cast<float>(row.FuelMpg()), metric ? 1 : 0));
        const std::optional<int> score = row.Score(weights_);
        cells.push_back(score ? std::to_string(*score) : notAvailable);
        // Without a score, both the score cell and the grade cell show the not-available text.
        cells.push_back(score ? std::string(1, ScoreGrade(*score)) : notAvailable);
        table_.AddRow(std::move(cells));
    }
}

std::string ScorecardModel::WeightsText() const {
    return MsgWith(kMsgWeights,
                   {WeightText(weights_.hardBraking), WeightText(weights_.extremeBraking),
                    WeightText(weights_.hardAcceleration), WeightText(weights_.extremeAcceleration),
                    WeightText(weights_.idle), WeightText(weights_.topBand), WeightText(weights_.minDistanceKm)});
}

std::string ScorecardModel::ThresholdsText() const {
    std::string text;
    // The thresholds sentence appears only when a hard-braking threshold was recorded for any
    // trip; the four ranges are then given together.
    if (all_.thresholds[kHardBraking].any) {
        text = MsgWith(
            kMsgThresholds,
            {ThresholdText(all_.thresholds[kHardBraking]), ThresholdText(all_.thresholds[kExtremeBraking]),
             ThresholdText(all_.thresholds[kHardAcceleration]), ThresholdText(all_.thresholds[kExtremeAcceleration])});
    }
    if (all_.tripsWithoutThresholds > 0) {
        // A space separates the two sentences only when both are present.
        if (!text.empty()) text += ' ';
        text += MsgWith(kMsgTripsWithoutThresholds, {std::to_string(all_.tripsWithoutThresholds)});
    }
    return text;
}

std::optional<ScorecardTrend> ScorecardModel::Trend(size_t row) const {
    if (row >= rows_.size()) return std::nullopt;
    const std::string& name = rows_[row].name;
    // Only the row's own trips are read; a row of trips without a name is picked from all of them.
    std::string vehicle = searched_.vehicle;
    std::string driver = searched_.driver;
    // For a named row, its name replaces the driver or the vehicle filter, according to the
    // grouping the rows were searched with; the other filters stay as searched.
    if (!name.empty()) (shownBy_ == ScorecardBy::Driver ? driver : vehicle) = name;
    std::vector<ScorecardTrip> trips;
    if (!QueryScorecardTrips(program_.database(), trips, vehicle, driver, searched_.device, TrendStart(searched_.to),
                             searched_.to)) {
        return std::nullopt;
    }
    const bool metric = program_.settings().Metric != 0;
    ScorecardTrend trend;
    trend.title = MsgWith(kMsgTrendTitle, {name});
    trend.scoreName = Msg(kMsgScore);
    trend.eventsName = Msg(metric ? kMsgEventsPer100Km : kMsgEventsPer100Miles);
    // Only vehicle trends get a fuel series, and an empty fuelName also keeps every month's fuel
    // value empty below.
    if (shownBy_ == ScorecardBy::Vehicle) trend.fuelName = Msg(metric ? kMsgFuelPer100Km : kMsgFuelMpg);
    for (const ScorecardFigures& month : MonthlyScorecard(trips, shownBy_, name, searched_.to)) {
        TrendMonth& point = trend.months.emplace_back();
        point.month = month.name;
        if (const auto score = month.Score(weights_)) point.score = *score;
        // The four event kinds are summed only for months with distance and then converted like
        // the table's rates; a month without distance keeps events empty.
        if (month.distanceKm > 0.0) {
            double sum = 0.0;
            for (ScorecardEvent event : {kHardBraking, kExtremeBraking, kHardAcceleration, kExtremeAcceleration}) {
                sum += month.Per100Km(event).value_or(0.0);
            }
            point.events = PerHundred(sum, metric);
        }
        const double fuel = metric ? month.Fuel() : month.FuelMpg();
        // The presence test uses Fuel() in both unit systems, so a month without a fuel figure
        // gets no MPG value either.
        if (!trend.fuelName.empty() && month.Fuel() > 0.00001) point.fuel = fuel;
    }
    return trend;
}

}  // namespace odrik::vm
