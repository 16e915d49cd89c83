/*
 * Writes the user's lists (devices, drivers, vehicles, bus types) and deletes trips and fuel
 * entries in the trip database. Each single write is one parameterized statement handed to
 * ExecuteStatement, whose 1 or 0 is passed straight back. Deletes that span the four trip tables
 * go through RunCascade, which runs several statements sharing one parameter list inside one
 * InTransaction call. Two helpers compute keys without touching the database: NextVehicleId from
 * the vehicles already read plus a counter kept for the run, and UniqueDriverId from the drivers
 * already read.
 */
#include "core/database/RecordMaintenance.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "core/base/TripEncodings.h"
#include "core/database/CTripDatabase.h"

namespace odrik {

namespace {

// Runs the statements of one cascade in order as one transaction, each with the same parameters.
// Stops at the first failure (reported by the statement); nothing of the cascade is kept then.
int RunCascade(CTripDatabase& db, std::initializer_list<const char*> statements, const std::vector<SqlValue>& params) {
    // With an empty statement list all_of yields true, so the transaction still runs and the
    // cascade counts as done.
    const bool done = db.InTransaction([&] {
        return std::all_of(statements.begin(), statements.end(),
                           [&](const char* sql) { return db.ExecuteStatement(sql, params) == 1; });
    });
    // The transaction's bool becomes the 1 or 0 that every other write in this file returns.
    return done ? 1 : 0;
}

}  // namespace

// ---- devices, drivers, vehicles, bus types ----------------------------------------------------

int InsertDevice(CTripDatabase& db, const std::string& deviceNo, const std::string& name) {
    return db.ExecuteStatement("INSERT INTO Device (DeviceNo, Name) VALUES (?, ?)",
                               {TextOrNull(deviceNo), TextOrNull(name)});
}

int UpdateDevice(CTripDatabase& db, const std::string& deviceNo, const std::string& name) {
    return db.ExecuteStatement("UPDATE Device SET Name = ? WHERE DeviceNo = ?",
                               {TextOrNull(name), TextOrNull(deviceNo)});
}

int DeleteDevice(CTripDatabase& db, const std::string& deviceNo) {
    return db.ExecuteStatement("DELETE FROM Device WHERE DeviceNo = ?", {TextOrNull(deviceNo)});
}

int InsertDriver(CTripDatabase& db, const std::string& driverId, const std::string& name) {
    return db.ExecuteStatement("INSERT INTO Driver (DriverID, Name) VALUES (?, ?)",
                               {TextOrNull(driverId), TextOrNull(name)});
}

int UpdateDriver(CTripDatabase& db, const std::string& driverId, const std::string& name) {
    return db.ExecuteStatement("UPDATE Driver SET Name = ? WHERE DriverID = ?",
                               {TextOrNull(name), TextOrNull(driverId)});
}

int DeleteDriver(CTripDatabase& db, const std::string& driverId) {
    return db.ExecuteStatement("DELETE FROM Driver WHERE DriverID = ?", {TextAsIs(driverId)});
}

// The number is supplied by the caller, not by the database; for a new vehicle it comes from
// NextVehicleId.
int InsertVehicle(CTripDatabase& db, int32_t id, const std::string& vin, const std::string& name, int32_t busType) {
    return db.ExecuteStatement("INSERT INTO Vehicle (ID, VIN, Name, BusType) VALUES (?, ?, ?, ?)",
                               {Int(id), TextOrNull(vin), TextOrNull(name), Int(busType)});
}

int UpdateVehicle(CTripDatabase& db, int32_t id, const std::string& vin, const std::string& name, int32_t busType) {
    return db.ExecuteStatement("UPDATE Vehicle SET VIN = ?, Name = ?, BusType = ? WHERE ID = ?",
                               {TextOrNull(vin), TextOrNull(name), Int(busType), Int(id)});
}

int DeleteVehicle(CTripDatabase& db, int32_t id) {
    return db.ExecuteStatement("DELETE FROM Vehicle WHERE ID = ?", {Int(id)});
}

int InsertBusType(CTripDatabase& db, int32_t id, const std::string& busName) {
    return db.ExecuteStatement("INSERT INTO BusType (ID, BusName) VALUES (?, ?)", {Int(id), TextOrNull(busName)});
}

int UpdateBusType(CTripDatabase& db, int32_t id, const std::string& busName) {
    return db.ExecuteStatement("UPDATE BusType SET BusName = ? WHERE ID = ?", {TextOrNull(busName), Int(id)});
}

int DeleteBusType(CTripDatabase& db, int32_t id) {
    return db.ExecuteStatement("DELETE FROM BusType WHERE ID = ?", {Int(id)});
}

int32_t NextVehicleId(const VehicleList& vehicles, int32_t& counter) {
    // The counter is first raised to the highest stored number, then the result is one above it.
    // Example: counter 0 and stored IDs 3 and 7 give counter 7, then 8 is returned and kept; a
    // second call with the same list returns 9.
    for (const VehicleRecord& vehicle : vehicles) counter = std::max(counter, vehicle.ID);
    return ++counter;
}

// ---- trips and their rows ---------------------------------------------------------------------

int DeleteTrip(CTripDatabase& db, int32_t tripId) {
    // Each statement names the trip number directly rather than going through TripLog, so deleting
    // the TripLog row first does not stop the samples and frames from being found.
    return RunCascade(db,
                      {"DELETE FROM TripLog WHERE ID = ?", "DELETE FROM TripFlow WHERE tripID = ?",
                       "DELETE FROM FreezeFrame WHERE tripID = ?", "DELETE FROM DtcFrame WHERE tripID = ?"},
                      {Int(tripId)});
}

int DeleteTripDtcFrames(CTripDatabase& db, int32_t tripId) {
    return db.ExecuteStatement("DELETE FROM DtcFrame WHERE tripID = ?", {Int(tripId)});
}

int DeleteTripFreezeFrames(CTripDatabase& db, int32_t tripId) {
    return db.ExecuteStatement("DELETE FROM FreezeFrame WHERE tripID = ?", {Int(tripId)});
}

int DeleteDriverTrips(CTripDatabase& db, const std::string& driverName) {
    // TripLog goes last because the three subqueries find the trips through it; deleting it first
    // would leave the samples and frames of those trips unmatched.
    return RunCascade(db,
                      {"DELETE FROM TripFlow WHERE tripID IN (SELECT ID FROM TripLog WHERE Driver = ?)",
                       "DELETE FROM DtcFrame WHERE tripID IN (SELECT ID FROM TripLog WHERE Driver = ?)",
                       "DELETE FROM FreezeFrame WHERE tripID IN (SELECT ID FROM TripLog WHERE Driver = ?)",
                       "DELETE FROM TripLog WHERE Driver = ?"},
                      {TextOrNull(driverName)});
}

int DeleteVehicleTrips(CTripDatabase& db, const std::string& vehicleName) {
    return RunCascade(db,
                      {"DELETE FROM TripFlow WHERE tripID IN (SELECT ID FROM TripLog WHERE Vehicle = ?)",
                       "DELETE FROM DtcFrame WHERE tripID IN (SELECT ID FROM TripLog WHERE Vehicle = ?)",
                       "DELETE FROM FreezeFrame WHERE tripID IN (SELECT ID FROM TripLog WHERE Vehicle = ?)",
                       "DELETE FROM TripLog WHERE Vehicle = ?"},
                      {TextOrNull(vehicleName)});
}

int DeleteAllTrips(CTripDatabase& db) {
    // No statement has a placeholder, so the parameter list is empty; every row of the four tables
    // goes.
    return RunCascade(
        db, {"DELETE FROM TripLog", "DELETE FROM TripFlow", "DELETE FROM FreezeFrame", "DELETE FROM DtcFrame"}, {});
}

// ---- fuel entries -----------------------------------------------------------------------------

int DeleteFuelEntry(CTripDatabase& db, int32_t id) {
    return db.ExecuteStatement("DELETE FROM FuelEntry WHERE ID = ?", {Int(id)});
}

int SaveFuelEntry(CTripDatabase& db, const FuelEntryRecord& entry) {
    if (entry.ID != 0) return 1;
    // The insert and the reading of its number go together: an entry whose number could not be
    // read is offered again at the next save, so it must not stay inserted.
    // The number this insert was given, not the highest one: another PC may insert at the same moment.
    return static_cast<int>(
        db.InsertReturningId("INSERT INTO FuelEntry (DateF, Vehicle, Bill, Amount) VALUES (?, ?, ?, ?) RETURNING ID",
                             {Int(entry.DateF), TextOrNull(entry.Vehicle), Real(entry.Bill), Real(entry.Amount)}));
}

std::string UniqueDriverId(const DriverList& drivers, const std::string& name) {
    const auto taken = [&](const std::string& id) {
        return std::any_of(drivers.begin(), drivers.end(), [&](const DriverRecord& d) { return d.DriverID == id; });
    };
    // The name cut to the full width is tried first, so a driver whose name fits and is free keeps
    // it as the ID.
    std::string plain = CutToWidth(name, width::kDriverId);
    if (!taken(plain)) return plain;
    // Each n gives a different ID, so at most drivers.size() of them can be taken and the loop
    // always ends.
    for (size_t n = 2;; ++n) {
        const std::string suffix = "~" + std::to_string(n);
        // The name is cut shorter by the suffix's length so the whole ID still fits the width.
        // "~2" through "~9" take two characters; from n = 10 the suffix takes three, so one more
        // character of the name is dropped.
        std::string id = CutToWidth(name, width::kDriverId - suffix.size()) + suffix;
        if (!taken(id)) return id;
    }
}

}  // namespace odrik
