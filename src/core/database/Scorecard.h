#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/app/ScorecardWeights.h"
#include "core/trip/TripRecord.h"

namespace odrik {

class CTripDatabase;

// How each driver (or vehicle) drives, from the statistics of the stored trips: events per 100 km,
// the shares of idling and of the top speed band in the driving time, and a score of 0 to 100
// from them with the weights of Odrik.ini.

enum class ScorecardBy { Driver, Vehicle };

// What a scorecard reads of one stored trip.
struct ScorecardTrip {
    std::string driver;
    std::string vehicle;
    int32_t DateF = 0;
    int32_t TimeF = 0;
    int32_t DateE = 0;
    int32_t TimeE = 0;
    double distanceKm = 0.0;
    int32_t hardBraking = 0;
    int32_t extremeBraking = 0;
    int32_t hardAcceleration = 0;
    int32_t extremeAcceleration = 0;
    int32_t idleSeconds = 0;
    int32_t topBandSeconds = 0;
    double fuel = 0.0;     // L/100 km
    double fuelMpg = 0.0;  // MPG
    EventThresholds countedWith;
};

// The trips that started in the dates, with the filters of the trip pages (empty: no filter).
// False after a reported database error; the list is then left as it was.
[[nodiscard]] bool QueryScorecardTrips(CTripDatabase& db, std::vector<ScorecardTrip>& list, const std::string& vehicle,
                                       const std::string& driver, const std::string& device, int32_t from, int32_t to);

// The same trips handed to `visit` one at a time, as they are read (one record, reused).
[[nodiscard]] bool VisitScorecardTrips(CTripDatabase& db, const std::string& vehicle, const std::string& driver,
                                       const std::string& device, int32_t from, int32_t to,
                                       const std::function<void(const ScorecardTrip&)>& visit);

// From a trip's start to its end; 0 when either is no valid date and time, or the end is earlier.
int64_t DrivingSeconds(const ScorecardTrip& trip);

// The smallest and largest of the values added.
struct ValueRange {
    double low = 0.0;
    double high = 0.0;
    bool any = false;
    void Add(double value);
};

// The thresholds of a scorecard's events, in the order of its columns.
enum ScorecardEvent { kHardBraking, kExtremeBraking, kHardAcceleration, kExtremeAcceleration, kEventKinds };

// The sums of one group of trips, and what they give.
struct ScorecardFigures {
    std::string name;  // the driver's or vehicle's; for a month "YYYY-MM"
    int trips = 0;
    double distanceKm = 0.0;
    int64_t drivingSeconds = 0;
    std::array<int64_t, kEventKinds> events{};
    int64_t idleSeconds = 0;
    int64_t topBandSeconds = 0;
    double fuelSum = 0.0;
    double fuelMpgSum = 0.0;
    // The thresholds (g) the trips' events were counted with, and how many trips stored before the
    // program kept them do not say.
    std::array<ValueRange, kEventKinds> thresholds;
    int tripsWithoutThresholds = 0;

    void Add(const ScorecardTrip& trip);
    // Nothing over no distance (or no driving time).
    std::optional<double> Per100Km(ScorecardEvent event) const;
    std::optional<double> IdleShare() const;     // percent of the driving time
    std::optional<double> TopBandShare() const;  // percent of the driving time
    // The mean of the trips' own fuel figures, as the Home summary gives it for a group.
    double Fuel() const { return trips > 0 ? fuelSum / trips : 0.0; }
    double FuelMpg() const { return trips > 0 ? fuelMpgSum / trips : 0.0; }
    // 100 less the weighted events per 100 km and shares, within 0 to 100, rounded (halves up);
    // nothing under the minimum distance.
    std::optional<int> Score(const ScorecardWeights& weights) const;
};

// 'A' for 90 and above, 'B' for 80, ... 'F' for 40, 'G' below.
char ScoreGrade(int score);

// Trips summed per driver (or vehicle) as they come, and over all of them.
class ScorecardTally {
public:
    explicit ScorecardTally(ScorecardBy by) : by_(by) {}
    void Add(const ScorecardTrip& trip);
    const ScorecardFigures& all() const { return all_; }
    // One entry per group, the best score first; groups without a score last; equal scores by name.
    std::vector<ScorecardFigures> Ranked(const ScorecardWeights& weights) const;

private:
    ScorecardBy by_;
    std::unordered_map<std::string, ScorecardFigures> groups_;
    ScorecardFigures all_;
};

// One entry per driver (or vehicle), the best score first; groups without a score last; equal
// scores by name.
std::vector<ScorecardFigures> RankScorecard(const std::vector<ScorecardTrip>& trips, ScorecardBy by,
                                            const ScorecardWeights& weights);

// The first day of the month 11 months before that of `dateF`: where a 12-month trend up to it starts.
int32_t TrendStart(int32_t dateF);
// The trips of the group `name` in each of the 12 months up to that of `lastDateF`, oldest first,
// each named "YYYY-MM"; a month without trips has none.
std::vector<ScorecardFigures> MonthlyScorecard(const std::vector<ScorecardTrip>& trips, ScorecardBy by,
                                               const std::string& name, int32_t lastDateF);

}  // namespace odrik
