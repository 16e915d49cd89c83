#include "core/database/TripStorage.h"

#include <optional>
#include <vector>

#include "core/database/CTripDatabase.h"
#include "core/database/RecordMaintenance.h"

namespace odrik {

namespace {

// A trip is known by its start and its VIN; a trip without a VIN was stored with a NULL one. The
// rows come oldest first, so the newest match is read last.
constexpr const char* kFindByStartAndVin =
    "SELECT * FROM TripLog WHERE DateF = ? AND TimeF = ? AND vin = ? ORDER BY ID";
constexpr const char* kFindByStartNullVin =
    "SELECT * FROM TripLog WHERE DateF = ? AND TimeF = ? AND vin IS NULL ORDER BY ID";
constexpr const char* kIdByStartAndVin = "SELECT max(ID) AS ID FROM TripLog WHERE DateF = ? AND TimeF = ? AND vin = ?";
constexpr const char* kIdByStartNullVin =
    "SELECT max(ID) AS ID FROM TripLog WHERE DateF = ? AND TimeF = ? AND vin IS NULL";

constexpr const char* kInsertTrip =
    "INSERT INTO TripLog (Vehicle, Device, Driver, BusType, DateF, TimeF, Circle, protocol, vin, im, "
    "Accelerator1, Accelerator2, Decelerator1, Decelerator2, SpeedBands1, SpeedBands2, SpeedBands3, "
    "DataFlowList, DateE, TimeE, FuleUsed, Distance, MaxSpeed, AvgSpeed, DecelerationHard, "
    "DecelerationExtreme, AccelerationHard, AccelerationExtreme, IdleTime, SpeedOverTime, Fuel, FuelMPG, Incomplete, "
    "CountedAccelerationHard, CountedAccelerationExtreme, CountedBrakingHard, CountedBrakingExtreme) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?) "
    "RETURNING ID";
constexpr const char* kUpdateIdentity = "UPDATE TripLog SET Vehicle = ?, Driver = ?, BusType = ? WHERE ID = ?";
constexpr const char* kInsertSample = "INSERT INTO TripFlow (tripID, Speed, Flow) VALUES (?, ?, ?)";
constexpr const char* kInsertFreezeFrame =
    "INSERT INTO FreezeFrame (tripID, DateF, TimeF, framelist, frameval) VALUES (?, ?, ?, ?, ?)";
constexpr const char* kInsertDtcFrame =
    "INSERT INTO DtcFrame (tripID, DateF, TimeF, SaveFrame, PendingFrame) VALUES (?, ?, ?, ?, ?)";

// The lookup of a trip by its start and VIN, shared by FindStoredTrip and GetTripId.
bool QueryByStart(CTripDatabase& db, const char* withVin, const char* nullVin, int32_t dateF, int32_t timeF,
                  const std::string& vin, const std::function<void(const RowReader&)>& onRow) {
    if (vin.empty()) return db.Query(DbConnection::Trip, nullVin, {Int(dateF), Int(timeF)}, onRow);
    return db.Query(DbConnection::Trip, withVin, {Int(dateF), Int(timeF), TextAsIs(vin)}, onRow);
}

// The newest stored trip of a start and VIN, as the storing of a trip of that start weighs it.
struct StoredStart {
    int32_t id = 0;  // 0: none
    bool incomplete = false;
    int32_t samples = 0;
    std::string vehicle;
    std::string driver;
};

constexpr const char* kStoredStartColumns =
    "SELECT ID, Incomplete, Vehicle, Driver, (SELECT count(*) FROM TripFlow WHERE tripID = TripLog.ID) AS Samples "
    "FROM TripLog ";
const std::string kStoredStartByVin =
    std::string(kStoredStartColumns) + "WHERE DateF = ? AND TimeF = ? AND vin = ? ORDER BY ID DESC LIMIT 1";
const std::string kStoredStartNullVin =
    std::string(kStoredStartColumns) + "WHERE DateF = ? AND TimeF = ? AND vin IS NULL ORDER BY ID DESC LIMIT 1";

// Nothing when the query failed.
std::optional<StoredStart> NewestStoredAt(CTripDatabase& db, const TripRecord& trip) {
    StoredStart stored;
    if (!QueryByStart(db, kStoredStartByVin.c_str(), kStoredStartNullVin.c_str(), trip.DateF, trip.TimeF, trip.vin,
                      [&](const RowReader& row) {
                          stored.id = row.Int("ID");
                          stored.incomplete = row.Int("Incomplete") != 0;
                          stored.samples = row.Int("Samples");
                          stored.vehicle = row.Text("Vehicle", width::kName);
                          stored.driver = row.Text("Driver", width::kName);
                      })) {
        return std::nullopt;
    }
    return stored;
}

// The newest stored trip of that start and VIN (0 when there is none); nothing when the query failed.
std::optional<int32_t> StoredTripId(CTripDatabase& db, int32_t dateF, int32_t timeF, const std::string& vin) {
    int32_t id = 0;
    if (!QueryByStart(db, kIdByStartAndVin, kIdByStartNullVin, dateF, timeF, vin,
                      [&](const RowReader& row) { id = row.Int("ID"); })) {
        return std::nullopt;
    }
    return id;
}

// The rows of a new trip, in the order of its lists, their texts viewed where the trip keeps them.
constexpr size_t kSampleColumns = 3;
constexpr size_t kFrameColumns = 5;
void SampleFields(const TripSample& sample, int32_t tripId, SqlField* fields) {
    fields[0] = int64_t{tripId};
    fields[1] = int64_t{sample.Speed};
    fields[2] = TextFieldOrNull(sample.Flow);
}
void FreezeFrameFields(const FreezeFrameRecord& frame, int32_t tripId, SqlField* fields) {
    fields[0] = int64_t{tripId};
    fields[1] = int64_t{frame.DateF};
    fields[2] = int64_t{frame.TimeF};
    fields[3] = TextFieldOrNull(frame.framelist);
    fields[4] = TextFieldOrNull(frame.frameval);
}
void DtcFrameFields(const DtcFrameRecord& frame, int32_t tripId, SqlField* fields) {
    fields[0] = int64_t{tripId};
    fields[1] = int64_t{frame.DateF};
    fields[2] = int64_t{frame.TimeF};
    fields[3] = TextFieldOrNull(frame.SaveFrame);
    fields[4] = TextFieldOrNull(frame.PendingFrame);
}

// One row as a single statement's values.
template <size_t kColumns, typename Record, typename FieldsOf>
std::vector<SqlValue> RowValues(const Record& record, int32_t tripId, FieldsOf fieldsOf) {
    SqlField fields[kColumns];
    fieldsOf(record, tripId, fields);
    std::vector<SqlValue> values;
    values.reserve(kColumns);
    for (const SqlField& field : fields) values.push_back(AsValue(field));
    return values;
}

// Each row is made as it is written: a trip's rows all made first cost a copy of every sample's text.
// Stops at the first failing row: the trip's transaction is rolled back then, so the rows after it
// would be lost anyway.
template <typename Records, typename FieldsOf>
bool AppendAll(CTripDatabase& db, const char* table, const std::vector<const char*>& columns, const Records& records,
               int32_t tripId, FieldsOf fieldsOf) {
    return db.AppendRows(table, columns, {records.size(), [&](size_t index, SqlField* fields) {
                                              fieldsOf(records[index], tripId, fields);
                                          }});
}

// The trip's rows in the order they came, each table in one go.
bool InsertTripRows(CTripDatabase& db, const TripRecord& trip, int32_t tripId) {
    return AppendAll(db, "TripFlow", {"tripID", "Speed", "Flow"}, trip.samples, tripId, SampleFields) &&
           AppendAll(db, "FreezeFrame", {"tripID", "DateF", "TimeF", "framelist", "frameval"}, trip.freezeFrames,
                     tripId, FreezeFrameFields) &&
           AppendAll(db, "DtcFrame", {"tripID", "DateF", "TimeF", "SaveFrame", "PendingFrame"}, trip.dtcFrames, tripId,
                     DtcFrameFields);
}

// A trip's identity as a lock key. Two trips that share a key only wait for each other.
int64_t IdentityKey(int32_t dateF, int32_t timeF, const std::string& vin) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    const auto mix = [&](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    mix(&dateF, sizeof dateF);
    mix(&timeF, sizeof timeF);
    mix(vin.data(), vin.size());
    return static_cast<int64_t>(hash);
}

}  // namespace

bool FindStoredTrip(CTripDatabase& db, TripRecord& trip) {
    bool found = false;
    QueryByStart(db, kFindByStartAndVin, kFindByStartNullVin, trip.DateF, trip.TimeF, trip.vin,
                 [&](const RowReader& row) {
                     // An incomplete trip gives its names, and waits to be replaced by the whole trip.
                     found = row.Int("Incomplete") == 0;
                     trip.ID = found ? row.Int("ID") : 0;
                     trip.Vehicle = row.Text("Vehicle", width::kName);
                     trip.Device = row.Text("Device", width::kName);
                     trip.Driver = row.Text("Driver", width::kName);
                     trip.DateE = row.Int("DateE");
                     trip.TimeE = row.Int("TimeE");
                 });
    // A failed query counts as not stored: the trip is then offered for saving again.
    return found;
}

int32_t InsertTrip(CTripDatabase& db, const TripRecord& trip) {
    const auto Threshold = [&trip](float g) { return trip.countedWith.known ? Real(g) : SqlValue{}; };
    return static_cast<int32_t>(db.InsertReturningId(kInsertTrip, {TextOrNull(trip.Vehicle),
                                                                   TextOrNull(trip.Device),
                                                                   TextOrNull(trip.Driver),
                                                                   Int(trip.BusType),
                                                                   Int(trip.DateF),
                                                                   Int(trip.TimeF),
                                                                   Real(trip.Circle),
                                                                   Int(trip.protocol),
                                                                   TextOrNull(trip.vin),
                                                                   TextOrNull(trip.im),
                                                                   Int(trip.Accelerator1),
                                                                   Int(trip.Accelerator2),
                                                                   Int(trip.Decelerator1),
                                                                   Int(trip.Decelerator2),
                                                                   Int(trip.SpeedBands1),
                                                                   Int(trip.SpeedBands2),
                                                                   Int(trip.SpeedBands3),
                                                                   TextOrNull(trip.DataFlowList),
                                                                   Int(trip.DateE),
                                                                   Int(trip.TimeE),
                                                                   Real(trip.FuleUsed),
                                                                   Real(trip.Distance),
                                                                   Int(trip.MaxSpeed),
                                                                   Int(trip.AvgSpeed),
                                                                   Int(trip.DecelerationHard),
                                                                   Int(trip.DecelerationExtreme),
                                                                   Int(trip.AccelerationHard),
                                                                   Int(trip.AccelerationExtreme),
                                                                   Int(trip.IdleTime),
                                                                   Int(trip.SpeedOverTime),
                                                                   Real(trip.Fuel),
                                                                   Real(trip.FuelMPG),
                                                                   Int(trip.incomplete ? 1 : 0),
                                                                   Threshold(trip.countedWith.accelerationHard),
                                                                   Threshold(trip.countedWith.accelerationExtreme),
                                                                   Threshold(trip.countedWith.brakingHard),
                                                                   Threshold(trip.countedWith.brakingExtreme)}));
}

int GetTripId(CTripDatabase& db, int32_t dateF, int32_t timeF, const std::string& vin) {
    return StoredTripId(db, dateF, timeF, vin).value_or(0);
}

int UpdateTripIdentity(CTripDatabase& db, int32_t tripId, const std::string& vehicle, const std::string& driver,
                       int32_t busType) {
    // A name cleared by the user stays an empty text, not NULL.
    return db.ExecuteStatement(kUpdateIdentity, {TextAsIs(vehicle), TextAsIs(driver), Int(busType), Int(tripId)});
}

int InsertTripSample(CTripDatabase& db, const TripSample& sample, int32_t tripId) {
    return db.ExecuteStatement(kInsertSample, RowValues<kSampleColumns>(sample, tripId, SampleFields));
}

int InsertFreezeFrame(CTripDatabase& db, const FreezeFrameRecord& frame, int32_t tripId) {
    return db.ExecuteStatement(kInsertFreezeFrame, RowValues<kFrameColumns>(frame, tripId, FreezeFrameFields));
}

int InsertDtcFrame(CTripDatabase& db, const DtcFrameRecord& frame, int32_t tripId) {
    return db.ExecuteStatement(kInsertDtcFrame, RowValues<kFrameColumns>(frame, tripId, DtcFrameFields));
}

StoreOutcome StoreTrip(CTripDatabase& db, TripRecord& trip) {
    if (trip.removed) {
        if (trip.ID <= 0) return {true, StoreAction::None};
        return {DeleteTrip(db, trip.ID) == 1, StoreAction::Deleted};
    }

    // A new trip goes in whole or not at all: a trip row with part of its samples would be taken
    // for a stored trip by the next download, and the rest would never be saved. "Stored already?"
    // was answered at decoding, but another run may have stored or deleted the trip since: the
    // answer that decides is the one given inside the write transaction (taken at its start),
    // which no other writer can change until the transaction ends.
    int32_t tripId = 0;
    StoreAction action = StoreAction::None;
    const bool stored = db.InTransaction([&] {
        // On a server another PC may store the same trip at this moment: the check below waits
        // for its transaction. The embedded engine's write lock already does.
        if (!db.LockKey(IdentityKey(trip.DateF, trip.TimeF, trip.vin))) return false;
        if (trip.ID > 0) {
            if (!UpdateTripIdentity(db, trip.ID, trip.Vehicle, trip.Driver, trip.BusType)) return false;
            if (db.ChangedRows() > 0) {
                tripId = trip.ID;
                action = StoreAction::Renamed;
                return true;
            }
            // No row changed: the trip was deleted since it was found stored. It is stored anew.
        }
        const std::optional<StoredStart> existing = NewestStoredAt(db, trip);
        if (!existing) return false;  // reported; an unanswered check must not lead to a second copy
        const bool replaces =
            existing->id > 0 && existing->incomplete && trip.samples.size() > static_cast<size_t>(existing->samples);
        if (existing->id > 0 && !replaces) {
            tripId = existing->id;
            action = StoreAction::Renamed;
            return UpdateTripIdentity(db, tripId, trip.Vehicle, trip.Driver, trip.BusType) == 1;
        }
        action = StoreAction::Inserted;
        if (replaces) {
            // The stored part of the trip gives way to the longer one, under the names it had.
            if (trip.Vehicle.empty()) trip.Vehicle = existing->vehicle;
            if (trip.Driver.empty()) trip.Driver = existing->driver;
            if (!DeleteTrip(db, existing->id)) return false;
            action = StoreAction::Completed;
        }
        tripId = InsertTrip(db, trip);
        if (tripId <= 0) return false;
        return InsertTripRows(db, trip, tripId);
    });
    trip.ID = stored ? tripId : 0;
    return stored ? StoreOutcome{true, action} : StoreOutcome{};
}

}  // namespace odrik
