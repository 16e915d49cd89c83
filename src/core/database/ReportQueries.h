#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/database/Records.h"
#include "core/database/SqlValue.h"
#include "core/trip/TripRecord.h"

namespace odrik {

class CTripDatabase;

// The reads behind the program's lists and reports. Each empties `list` first and fills it; on a
// database error (reported) the list keeps the rows read before it, and the call returns false.
//
// Filters: a text filter that is empty or the word for "All" (message 281) adds no condition; any
// other text must match its column exactly. Dates are DateF values; both ends of the range count,
// and only a trip's start date is compared.

class RowReader;

// The thresholds a TripLog row's events were counted with (its Counted... columns); not known when
// they are NULL.
EventThresholds ReadCountedWith(const RowReader& row);

// A condition of a filtered list: `column` must equal `value`, unless `value` is empty.
struct ColumnFilter {
    const char* column;
    const std::string& value;
};

// `select` followed by the date range and the conditions the filters require, in the order given,
// then `tail`. Only fixed column names enter the statement; the values are bound.
std::pair<std::string, std::vector<SqlValue>> FilteredStatement(const char* select, int32_t from, int32_t to,
                                                                std::initializer_list<ColumnFilter> filters,
                                                                const char* tail = "");

// The word a page's filter box shows for "no filter".
const std::string& AllFilterWord();

// TripLog rows ordered by start, every column filled, the sample and frame lists left empty.
[[nodiscard]] bool QueryTrips(CTripDatabase& db, std::vector<TripRecord>& list, const std::string& vehicle,
                              const std::string& driver, const std::string& device, int32_t from, int32_t to);

// The TripLog row of one trip, read like QueryTrips reads it. False when there is none or the
// query failed (reported).
[[nodiscard]] bool QueryTrip(CTripDatabase& db, int32_t tripId, TripRecord& trip);

// The start date (DateF) of the latest stored trip; 0 when none is stored or the query failed
// (reported).
int32_t QueryLatestTripDate(CTripDatabase& db);

// Whether a stored trip started within the dates, both ends counted.
[[nodiscard]] bool HasTripsBetween(CTripDatabase& db, int32_t from, int32_t to);

// One record per VIN, vehicle and driver (trips without a VIN grouped by vehicle and driver),
// ordered by them: total distance, event counts, idle time and time in the top speed band; highest
// speed; average speed (whole km/h, fraction dropped), average fuel figures. FuleUsed stays 0.
[[nodiscard]] bool QueryTripSummary(CTripDatabase& db, std::vector<TripRecord>& list, const std::string& vehicle,
                                    const std::string& driver, const std::string& device, int32_t from, int32_t to);

// ActivityLog rows in the order the database gives them.
[[nodiscard]] bool QueryActivities(CTripDatabase& db, std::vector<ActivityRecord>& list, const std::string& device,
                                   int32_t from, int32_t to);

// FuelEntry rows ordered by date.
[[nodiscard]] bool QueryFuelEntries(CTripDatabase& db, std::vector<FuelEntryRecord>& list, const std::string& vehicle,
                                    int32_t from, int32_t to);

// The rows of one trip in the order they were stored, which is the trip's own order. A sample's MAF
// is not stored and reads as 0.
[[nodiscard]] bool QueryTripSamples(CTripDatabase& db, TripSampleList& list, int32_t tripId);
[[nodiscard]] bool QueryFreezeFrames(CTripDatabase& db, std::vector<FreezeFrameRecord>& list, int32_t tripId);
[[nodiscard]] bool QueryDtcFrames(CTripDatabase& db, std::vector<DtcFrameRecord>& list, int32_t tripId);
// QueryTrips with every trip's trouble-code and freeze frames, in three statements whatever the
// number of trips (a statement per trip made a list of a year wait on thousands of them).
[[nodiscard]] bool QueryTripsWithFrames(CTripDatabase& db, std::vector<TripRecord>& list, const std::string& vehicle,
                                        const std::string& driver, const std::string& device, int32_t from, int32_t to);

}  // namespace odrik
