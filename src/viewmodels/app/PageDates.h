#pragma once
#include <optional>
#include <vector>

#include "core/trip/TripRecord.h"
#include "viewmodels/app/FilterBar.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// The date range the trip pages share. It is kept in Odrik.ini ([Pages] From, To) for the next
// start, which opens on it as long as it holds a trip: a remembered range that has become empty
// would only hide the trips, so the pages then open on today.

// The dates the pages open on: `commandLine` where it gives them, else the remembered range when a
// trip lies in it, else today.
DateRange StartDates(ProgramContext& program, DateRange commandLine);

// Keeps `dates` for the next start. False when Odrik.ini could not be written.
bool RememberDates(ProgramContext& program, DateRange dates);

// From the first trip's start to the last one's, over the trips that are stored; none without one.
std::optional<DateRange> PeriodOfStoredTrips(const std::vector<TripRecord>& trips);

// The week up to the latest stored trip's day; none when no trip is stored.
std::optional<DateRange> LatestTripsWeek(ProgramContext& program);

}  // namespace odrik::vm
