/*
 * Reads the TripLog columns a scorecard needs, sums trips per driver or per vehicle into
 * ScorecardFigures, and turns each sum into a 0 to 100 score with caller-given weights.
 * VisitScorecardTrips streams the filtered rows to a callback, and QueryScorecardTrips collects
 * them into a list. ScorecardTally keeps one figure set per group plus one for every trip, and
 * Ranked orders the groups by score. MonthlyScorecard instead spreads one group's trips over the
 * twelve months ending at a given date.
 */
#include "core/database/Scorecard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/base/TripEncodings.h"
#include "core/database/CTripDatabase.h"
#include "core/database/ReportQueries.h"

namespace odrik {
namespace {

constexpr double kPercent = 100.0;
constexpr int64_t kSecondsPerDay = 86400;

// TimeF and TimeE are seconds since midnight, so 0..86399 are the only valid values.
bool IsTimeOfDay(int32_t timeF) { return timeF >= 0 && timeF < kSecondsPerDay; }

const std::string& GroupName(const ScorecardTrip& trip, ScorecardBy by) {
    return by == ScorecardBy::Driver ? trip.driver : trip.vehicle;
}

std::string MonthName(int32_t month) {
    char text[16];
    // `month` is YYYYMM: 202403 gives "2024-03".
    std::snprintf(text, sizeof text, "%.4d-%.2d", month / 100, month % 100);
    return text;
}

// YYYYMM, `count` months after (or before) `month`.
int32_t AddMonthsToYearMonth(int32_t month, int count) {
    // Works on a count of months so the year carries over: 202401 with -11 gives index 24277,
    // which becomes 2023 and month 2, so 202302.
    const int index = month / 100 * 12 + month % 100 - 1 + count;
    return index / 12 * 100 + index % 12 + 1;
}

}  // namespace

bool VisitScorecardTrips(CTripDatabase& db, const std::string& vehicle, const std::string& driver,
                         const std::string& device, int32_t from, int32_t to,
                         const std::function<void(const ScorecardTrip&)>& visit) {
    // Only the columns the figures need: a year of a fleet's trips is read at every search.
    const auto [sql, params] = FilteredStatement(
        "SELECT Driver, Vehicle, DateF, TimeF, DateE, TimeE, Distance, DecelerationHard, DecelerationExtreme, "
        "AccelerationHard, AccelerationExtreme, IdleTime, SpeedOverTime, Fuel, FuelMPG, CountedAccelerationHard, "
        "CountedAccelerationExtreme, CountedBrakingHard, CountedBrakingExtreme FROM TripLog",
        from, to, {{"Vehicle", vehicle}, {"Driver", driver}, {"Device", device}});
    // One record is reused for every row and fully overwritten each time; a visitor that keeps
    // trips must copy them.
    ScorecardTrip trip;
    // The result is Query's: false on a database error, after the rows read so far were visited.
    return db.Query(DbConnection::Trip, sql, params, [&](const RowReader& row) {
        trip.driver = row.Text("Driver", width::kName);
        trip.vehicle = row.Text("Vehicle", width::kName);
        trip.DateF = row.Int("DateF");
        trip.TimeF = row.Int("TimeF");
        trip.DateE = row.Int("DateE");
        trip.TimeE = row.Int("TimeE");
        trip.distanceKm = row.Real("Distance");
        trip.hardBraking = row.Int("DecelerationHard");
        trip.extremeBraking = row.Int("DecelerationExtreme");
        trip.hardAcceleration = row.Int("AccelerationHard");
        trip.extremeAcceleration = row.Int("AccelerationExtreme");
        trip.idleSeconds = row.Int("IdleTime");
        trip.topBandSeconds = row.Int("SpeedOverTime");
        trip.fuel = row.Real("Fuel");
        trip.fuelMpg = row.Real("FuelMPG");
        trip.countedWith = ReadCountedWith(row);
        visit(trip);
    });
}

bool QueryScorecardTrips(CTripDatabase& db, std::vector<ScorecardTrip>& list, const std::string& vehicle,
                         const std::string& driver, const std::string& device, int32_t from, int32_t to) {
    std::vector<ScorecardTrip> rows;
    const bool read = VisitScorecardTrips(db, vehicle, driver, device, from, to,
                                          [&](const ScorecardTrip& trip) { rows.push_back(trip); });
    // `list` is replaced only after a successful read; on failure it keeps what it held before.
    if (read) list = std::move(rows);
    return read;
}

int64_t DrivingSeconds(const ScorecardTrip& trip) {
    // A trip with an invalid date or time counts no driving time, though its distance and events
    // still add up.
    if (!IsValidDateF(trip.DateF) || !IsValidDateF(trip.DateE) || !IsTimeOfDay(trip.TimeF) ||
        !IsTimeOfDay(trip.TimeE)) {
        return 0;
    }
    // Start 20240301 at 86000 and end 20240302 at 400 give 86400 + 400 - 86000 = 800 seconds.
    const int64_t seconds =
        (DaysSince1970(trip.DateE) - DaysSince1970(trip.DateF)) * kSecondsPerDay + trip.TimeE - trip.TimeF;
    // An end before the start counts as 0, never as negative time.
    return std::max<int64_t>(seconds, 0);
}

void ValueRange::Add(double value) {
    // The first value sets both ends; `any` tells whether any value has been seen.
    low = any ? std::min(low, value) : value;
    high = any ? std::max(high, value) : value;
    any = true;
}

void ScorecardFigures::Add(const ScorecardTrip& trip) {
    ++trips;
    distanceKm += trip.distanceKm;
    drivingSeconds += DrivingSeconds(trip);
    events[kHardBraking] += trip.hardBraking;
    events[kExtremeBraking] += trip.extremeBraking;
    events[kHardAcceleration] += trip.hardAcceleration;
    events[kExtremeAcceleration] += trip.extremeAcceleration;
    idleSeconds += trip.idleSeconds;
    topBandSeconds += trip.topBandSeconds;
    fuelSum += trip.fuel;
    fuelMpgSum += trip.fuelMpg;
    // Such a trip still counts in every sum but widens no threshold range; the count shows how
    // many ranges are incomplete.
    if (!trip.countedWith.known) {
        ++tripsWithoutThresholds;
        return;
    }
    thresholds[kHardBraking].Add(trip.countedWith.brakingHard);
    thresholds[kExtremeBraking].Add(trip.countedWith.brakingExtreme);
    thresholds[kHardAcceleration].Add(trip.countedWith.accelerationHard);
    thresholds[kExtremeAcceleration].Add(trip.countedWith.accelerationExtreme);
}

std::optional<double> ScorecardFigures::Per100Km(ScorecardEvent event) const {
    if (distanceKm <= 0.0) return std::nullopt;
    // Three events over 150 km give 2 per 100 km.
    return static_cast<double>(events[event]) * 100.0 / distanceKm;
}

std::optional<double> ScorecardFigures::IdleShare() const {
    if (drivingSeconds <= 0) return std::nullopt;
    return static_cast<double>(idleSeconds) * kPercent / static_cast<double>(drivingSeconds);
}

std::optional<double> ScorecardFigures::TopBandShare() const {
    if (drivingSeconds <= 0) return std::nullopt;
    return static_cast<double>(topBandSeconds) * kPercent / static_cast<double>(drivingSeconds);
}

std::optional<int> ScorecardFigures::Score(const ScorecardWeights& weights) const {
    // No score for a group without distance or below the weights' minimum distance.
    if (distanceKm <= 0.0 || distanceKm < weights.minDistanceKm) return std::nullopt;
    const double eventCost = weights.hardBraking * Per100Km(kHardBraking).value_or(0.0) +
                             weights.extremeBraking * Per100Km(kExtremeBraking).value_or(0.0) +
                             weights.hardAcceleration * Per100Km(kHardAcceleration).value_or(0.0) +
                             weights.extremeAcceleration * Per100Km(kExtremeAcceleration).value_or(0.0);
    // Without driving time the idle and top-band shares cost nothing.
    const double score =
        100.0 - eventCost - weights.idle * IdleShare().value_or(0.0) - weights.topBand * TopBandShare().value_or(0.0);
    // A sum of decimals that should land on a half may fall a hair short of it.
    constexpr double kRoundingSlack = 1e-9;
    // Clamped to 0..100, then rounded half up: 84.5 gives 85, and the slack makes 84.4999999999
    // give 85 as well.
    return static_cast<int>(std::floor(std::clamp(score, 0.0, 100.0) + 0.5 + kRoundingSlack));
}

char ScoreGrade(int score) {
    if (score < 40) return 'G';
    if (score >= 90) return 'A';
    // 85 gives (99-85)/10 = 1, so B; 40 gives 5, so F; 39 is G.
    return static_cast<char>('A' + (99 - score) / 10);  // 80..89 B, ..., 40..49 F
}

void ScorecardTally::Add(const ScorecardTrip& trip) {
    // Trips are grouped by exact driver or vehicle text, so an empty name forms a group of its
    // own; `all_` sums every trip.
    groups_[GroupName(trip, by_)].Add(trip);
    all_.Add(trip);
}

std::vector<ScorecardFigures> ScorecardTally::Ranked(const ScorecardWeights& weights) const {
    std::vector<std::pair<std::optional<int>, ScorecardFigures>> scored;
    scored.reserve(groups_.size());
    for (const auto& [name, group] : groups_) {
        scored.emplace_back(group.Score(weights), group);
        // Each copy takes its group's key as its name, so the ranked figures say which group they
        // describe.
        scored.back().second.name = name;
    }
    // Scored groups come before unscored ones and higher scores first; equal scores and unscored
    // groups are ordered by name.
    std::sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
        if (a.first.has_value() != b.first.has_value()) return a.first.has_value();
        if (a.first != b.first) return a.first.value_or(0) > b.first.value_or(0);
        return a.second.name < b.second.name;
    });
    std::vector<ScorecardFigures> ranked;
    ranked.reserve(scored.size());
    for (auto& entry : scored) ranked.push_back(std::move(entry.second));
    return ranked;
}

std::vector<ScorecardFigures> RankScorecard(const std::vector<ScorecardTrip>& trips, ScorecardBy by,
                                            const ScorecardWeights& weights) {
    ScorecardTally tally(by);
    for (const ScorecardTrip& trip : trips) tally.Add(trip);
    return tally.Ranked(weights);
}

// The first day of the month eleven months before dateF's: 20240315 gives 20230401.
int32_t TrendStart(int32_t dateF) { return AddMonthsToYearMonth(dateF / 100, -11) * 100 + 1; }

std::vector<ScorecardFigures> MonthlyScorecard(const std::vector<ScorecardTrip>& trips, ScorecardBy by,
                                               const std::string& name, int32_t lastDateF) {
    const int32_t first = TrendStart(lastDateF) / 100;
    std::vector<ScorecardFigures> months(12);
    // All twelve months are named even when no trip falls in them.
    for (int i = 0; i < 12; ++i) months[static_cast<size_t>(i)].name = MonthName(AddMonthsToYearMonth(first, i));
    for (const ScorecardTrip& trip : trips) {
        if (GroupName(trip, by) != name) continue;
        const int32_t month = trip.DateF / 100;
        // With first 202304, a trip in 202402 lands at (2024-2023)*12 + 2 - 4 = 10; trips outside
        // the window are skipped.
        const int index = (month / 100 - first / 100) * 12 + month % 100 - first % 100;
        if (index >= 0 && index < 12) months[static_cast<size_t>(index)].Add(trip);
    }
    return months;
}

}  // namespace odrik
