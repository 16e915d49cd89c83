/*
 * Reads trips, their samples and frames, activity entries and fuel entries from the trip
 * connection for the report pages. Range queries are built by FilteredStatement, which adds an
 * inclusive DateF range and one equality test per non-empty filter. They are run through Fill,
 * which turns each row into a record with a reader function and replaces the caller's list only
 * when the whole query succeeded. Row readers cut every text to its field width.
 * QueryTripsWithFrames reuses the same filter text as a subquery, so the frame queries look only
 * at the trips QueryTrips selected.
 */
#include "core/database/ReportQueries.h"

#include <unordered_map>
#include <utility>

#include "core/app/Messages.h"
#include "core/database/CTripDatabase.h"

namespace odrik {

namespace {

constexpr size_t kFrameWidth = width::kFlow;  // frame values and trouble-code texts

}  // namespace

std::pair<std::string, std::vector<SqlValue>> FilteredStatement(const char* select, int32_t from, int32_t to,
                                                                std::initializer_list<ColumnFilter> filters,
                                                                const char* tail) {
    // Both ends of the date range are inclusive: from = to selects a single day.
    std::string sql = std::string(select) + " WHERE DateF >= ? AND DateF <= ?";
    std::vector<SqlValue> params{Int(from), Int(to)};
    for (const ColumnFilter& filter : filters) {
        // The pages resolve their "All" entry to an empty filter: any other text is a name, even
        // one spelled like that word.
        if (filter.value.empty()) continue;
        // The column name is pasted into the text while its value is bound. Example: filters
        // Vehicle "Bus 4" and Driver "" give "... AND Vehicle = ?" with parameters from, to, "Bus
        // 4".
        sql += std::string(" AND ") + filter.column + " = ?";
        params.push_back(TextAsIs(filter.value));
    }
    // The tail is appended as it stands, so it must begin with its own space, as " ORDER BY ..."
    // does; an empty tail leaves a statement usable as a subquery.
    sql += tail;
    return {std::move(sql), std::move(params)};
}

EventThresholds ReadCountedWith(const RowReader& row) {
    // Only the first of the four columns is tested: a NULL there means the trip stores no
    // thresholds, and the default EventThresholds is returned.
    if (row.IsNull("CountedAccelerationHard")) return {};
    // The last field, true, marks the thresholds as read from the row.
    return {row.Real("CountedAccelerationHard"), row.Real("CountedAccelerationExtreme"), row.Real("CountedBrakingHard"),
            row.Real("CountedBrakingExtreme"), true};
}

namespace {

TripRecord ReadTripLogRow(const RowReader& row) {
    TripRecord trip;
    trip.ID = row.Int("ID");
    trip.Vehicle = row.Text("Vehicle", width::kName);
    trip.Device = row.Text("Device", width::kName);
    trip.Driver = row.Text("Driver", width::kName);
    trip.BusType = row.Int("BusType");
    trip.DateF = row.Int("DateF");
    trip.TimeF = row.Int("TimeF");
    trip.Circle = row.Real("Circle");
    trip.protocol = row.Int("protocol");
    trip.vin = row.Text("vin", width::kVin);
    trip.im = row.Text("im", width::kReadiness);
    trip.Accelerator1 = row.Int("Accelerator1");
    trip.Accelerator2 = row.Int("Accelerator2");
    trip.Decelerator1 = row.Int("Decelerator1");
    trip.Decelerator2 = row.Int("Decelerator2");
    trip.SpeedBands1 = row.Int("SpeedBands1");
    trip.SpeedBands2 = row.Int("SpeedBands2");
    trip.SpeedBands3 = row.Int("SpeedBands3");
    trip.DataFlowList = row.Text("DataFlowList", width::kDataFlowList);
    trip.DateE = row.Int("DateE");
    trip.TimeE = row.Int("TimeE");
    trip.FuleUsed = row.Real("FuleUsed");
    trip.Distance = row.Real("Distance");
    trip.MaxSpeed = row.Int("MaxSpeed");
    trip.AvgSpeed = row.Int("AvgSpeed");
    trip.DecelerationHard = row.Int("DecelerationHard");
    trip.DecelerationExtreme = row.Int("DecelerationExtreme");
    trip.AccelerationHard = row.Int("AccelerationHard");
    trip.AccelerationExtreme = row.Int("AccelerationExtreme");
    trip.IdleTime = row.Int("IdleTime");
    trip.SpeedOverTime = row.Int("SpeedOverTime");
    trip.Fuel = row.Real("Fuel");
    trip.FuelMPG = row.Real("FuelMPG");
    trip.countedWith = ReadCountedWith(row);
    return trip;
}

TripRecord ReadSummaryRow(const RowReader& row) {
    TripRecord group;
    group.vin = row.Text("vin", width::kVin);
    group.Vehicle = row.Text("Vehicle", width::kName);
    group.Driver = row.Text("Driver", width::kName);
    // The column names with a trailing 1 are the aliases set in QueryTripSummary's SELECT; a
    // renamed alias there must be renamed here too.
    group.Distance = row.Real("Distance1");
    // Averages of integer columns come as decimals; reading them as integers drops the fraction.
    group.MaxSpeed = row.Int("MaxSpeed1");
    group.AvgSpeed = row.Int("AvgSpeed1");
    group.DecelerationHard = row.Int("DecelerationHard1");
    group.DecelerationExtreme = row.Int("DecelerationExtreme1");
    group.AccelerationHard = row.Int("AccelerationHard1");
    group.AccelerationExtreme = row.Int("AccelerationExtreme1");
    group.IdleTime = row.Int("IdleTime1");
    group.SpeedOverTime = row.Int("SpeedOverTime1");
    group.Fuel = row.Real("Fuel1");
    group.FuelMPG = row.Real("FuelMPG1");
    return group;
}

// Runs `sql` with `params` and appends one record per row, read by `read`.
template <typename Record>
bool Fill(CTripDatabase& db, std::vector<Record>& list, const std::string& sql, const std::vector<SqlValue>& params,
          Record (*read)(const RowReader&)) {
    // A query that fails half-way (a server gone) leaves the list as it was.
    std::vector<Record> rows;
    // Rows are gathered into a local vector, so the caller's list is not touched until the query
    // has returned true.
    if (!db.Query(DbConnection::Trip, sql, params, [&](const RowReader& row) { rows.push_back(read(row)); }))
        return false;
    list = std::move(rows);
    return true;
}

}  // namespace

const std::string& AllFilterWord() {
    static const std::string kBuiltIn = "All";
    const std::string& word = Msg(281);
    // An empty message text falls back to the built-in word. kBuiltIn is static, so the returned
    // reference stays valid after the call.
    return word.empty() ? kBuiltIn : word;
}

bool QueryTrips(CTripDatabase& db, std::vector<TripRecord>& list, const std::string& vehicle, const std::string& driver,
                const std::string& device, int32_t from, int32_t to) {
    const auto [sql, params] =
        FilteredStatement("SELECT * FROM TripLog", from, to,
                          {{"Vehicle", vehicle}, {"Driver", driver}, {"Device", device}}, " ORDER BY DateF, TimeF, ID");
    // ID breaks ties between trips with the same date and time, so they keep one order from one
    // query to the next.
    return Fill(db, list, sql, params, ReadTripLogRow);
}

bool QueryTrip(CTripDatabase& db, int32_t tripId, TripRecord& trip) {
    bool found = false;
    const bool read =
        db.Query(DbConnection::Trip, "SELECT * FROM TripLog WHERE ID = ?", {Int(tripId)}, [&](const RowReader& row) {
            trip = ReadTripLogRow(row);
            found = true;
        });
    // False both after a failed query and when no row has this ID; in either case trip is left
    // unchanged.
    return read && found;
}

int32_t QueryLatestTripDate(CTripDatabase& db) {
    int32_t latest = 0;
    const bool read = db.Query(DbConnection::Trip, "SELECT max(DateF) AS Latest FROM TripLog", {},
                               [&](const RowReader& row) { latest = row.Int("Latest"); });
    // A failed query also gives 0, so callers cannot tell an error from a date of 0.
    return read ? latest : 0;
}

bool HasTripsBetween(CTripDatabase& db, int32_t from, int32_t to) {
    bool found = false;
    // LIMIT 1 lets the query stop at the first match; only whether a row came back is used.
    const bool read = db.Query(DbConnection::Trip, "SELECT ID FROM TripLog WHERE DateF >= ? AND DateF <= ? LIMIT 1",
                               {Int(from), Int(to)}, [&](const RowReader&) { found = true; });
    return read && found;
}

bool QueryTripSummary(CTripDatabase& db, std::vector<TripRecord>& list, const std::string& vehicle,
                      const std::string& driver, const std::string& device, int32_t from, int32_t to) {
    // The filters narrow the trips before grouping, giving one row per vin, vehicle and driver.
    // Distances, event counts and times are summed, MaxSpeed takes the maximum, and speed and fuel
    // figures are averaged over the trips.
    const auto [sql, params] = FilteredStatement(
        "SELECT vin, Vehicle, Driver, sum(Distance) AS Distance1, max(MaxSpeed) AS MaxSpeed1, "
        "avg(AvgSpeed) AS AvgSpeed1, sum(DecelerationHard) AS DecelerationHard1, "
        "sum(DecelerationExtreme) AS DecelerationExtreme1, sum(AccelerationHard) AS AccelerationHard1, "
        "sum(AccelerationExtreme) AS AccelerationExtreme1, sum(IdleTime) AS IdleTime1, "
        "sum(SpeedOverTime) AS SpeedOverTime1, avg(Fuel) AS Fuel1, avg(FuelMPG) AS FuelMPG1 FROM TripLog",
        from, to, {{"Vehicle", vehicle}, {"Driver", driver}, {"Device", device}},
        " GROUP BY vin, Vehicle, Driver ORDER BY vin NULLS FIRST, Vehicle NULLS FIRST, Driver NULLS FIRST");
    return Fill(db, list, sql, params, ReadSummaryRow);
}

bool QueryActivities(CTripDatabase& db, std::vector<ActivityRecord>& list, const std::string& device, int32_t from,
                     int32_t to) {
    // rowid breaks ties between entries with the same date and time.
    const auto [sql, params] =
        FilteredStatement("SELECT * FROM ActivityLog", from, to, {{"Device", device}}, " ORDER BY DateF, TimeF, rowid");
    return Fill<ActivityRecord>(db, list, sql, params, [](const RowReader& row) {
        return ActivityRecord{row.Int("ID"), row.Int("DateF"), row.Int("TimeF"), row.Int("iActive"),
                              row.Text("Device", width::kName)};
    });
}

bool QueryFuelEntries(CTripDatabase& db, std::vector<FuelEntryRecord>& list, const std::string& vehicle, int32_t from,
                      int32_t to) {
    // Entries of one day keep the order in which they were entered.
    const auto [sql, params] =
        FilteredStatement("SELECT * FROM FuelEntry", from, to, {{"Vehicle", vehicle}}, " ORDER BY DateF, ID");
    return Fill<FuelEntryRecord>(db, list, sql, params, [](const RowReader& row) {
        return FuelEntryRecord{row.Int("ID"), row.Int("DateF"), row.Text("Vehicle", width::kName), row.Real("Bill"),
                               row.Real("Amount")};
    });
}

// SQLite keeps no insertion order by itself: the row ID, which grows with every insert, gives it.
bool QueryTripSamples(CTripDatabase& db, TripSampleList& list, int32_t tripId) {
    // Unlike Fill, the list is cleared before the query, so after a failure it holds only the rows
    // read before it.
    list.clear();
    return db.Query(DbConnection::Trip, "SELECT Speed, Flow FROM TripFlow WHERE tripID = ? ORDER BY rowid",
                    {Int(tripId)},
                    [&](const RowReader& row) { list.Append(row.Int("Speed"), 0.0f, row.Text("Flow", width::kFlow)); });
}

namespace {

DtcFrameRecord ReadDtcFrameRow(const RowReader& row) {
    return DtcFrameRecord{row.Int("DateF"), row.Int("TimeF"), row.Text("SaveFrame", kFrameWidth),
                          row.Text("PendingFrame", kFrameWidth)};
}

FreezeFrameRecord ReadFreezeFrameRow(const RowReader& row) {
    return FreezeFrameRecord{row.Int("DateF"), row.Int("TimeF"), row.Text("framelist", width::kFrameList),
                             row.Text("frameval", kFrameWidth)};
}

}  // namespace

bool QueryFreezeFrames(CTripDatabase& db, std::vector<FreezeFrameRecord>& list, int32_t tripId) {
    return Fill(db, list, "SELECT * FROM FreezeFrame WHERE tripID = ? ORDER BY rowid", {Int(tripId)},
                ReadFreezeFrameRow);
}

// rowid order returns the frames of the trip in the order they were inserted.
bool QueryDtcFrames(CTripDatabase& db, std::vector<DtcFrameRecord>& list, int32_t tripId) {
    return Fill(db, list, "SELECT * FROM DtcFrame WHERE tripID = ? ORDER BY rowid", {Int(tripId)}, ReadDtcFrameRow);
}

bool QueryTripsWithFrames(CTripDatabase& db, std::vector<TripRecord>& list, const std::string& vehicle,
                          const std::string& driver, const std::string& device, int32_t from, int32_t to) {
    // The list now holds fresh records with no frames, so the frames appended below are the only
    // ones each trip carries.
    if (!QueryTrips(db, list, vehicle, driver, device, from, to)) return false;
    std::unordered_map<int32_t, TripRecord*> byId;
    // The pointers stay valid because the list is not resized or reordered before the frame
    // queries finish.
    for (TripRecord& trip : list) byId[trip.ID] = &trip;
    // The frames of the same trips: the filters again, as a subquery; a trip stored meanwhile is not
    // in the list and its frames are passed over.
    // Not a structured binding: clang 14 cannot capture one in a lambda.
    const auto filtered = FilteredStatement("SELECT ID FROM TripLog", from, to,
                                            {{"Vehicle", vehicle}, {"Driver", driver}, {"Device", device}}, "");
    const std::string& trips = filtered.first;
    // The subquery keeps the same placeholders in the same order, so the trip query's parameters
    // bind to it unchanged.
    const auto& params = filtered.second;
    auto framesOf = [&](const char* table) {
        // Ordering by tripID, then rowid, appends each trip's frames in insertion order.
        return std::string("SELECT * FROM ") + table + " WHERE tripID IN (" + trips + ") ORDER BY tripID, rowid";
    };
    auto tripOf = [&byId](const RowReader& row) {
        const auto found = byId.find(row.Int("tripID"));
        // A frame of a trip that is not in the list gives nullptr and is skipped.
        return found == byId.end() ? nullptr : found->second;
    };
    // The FreezeFrame query runs only when the DtcFrame query succeeded. After either failure the
    // list keeps the trips, with whatever frames were appended before it.
    return db.Query(DbConnection::Trip, framesOf("DtcFrame"), params, [&](const RowReader& row) {
        if (TripRecord* trip = tripOf(row)) trip->dtcFrames.push_back(ReadDtcFrameRow(row));
    }) && db.Query(DbConnection::Trip, framesOf("FreezeFrame"), params, [&](const RowReader& row) {
        if (TripRecord* trip = tripOf(row)) trip->freezeFrames.push_back(ReadFreezeFrameRow(row));
    });
}

}  // namespace odrik
