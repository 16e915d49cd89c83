/*
 * Stores and reads a vehicle's upkeep in the trip database: one typed odometer reading per
 * vehicle, maintenance items that hold their last doing, and a MaintenanceDone history of every
 * time an item was done. Most reads first check HasUpkeepTables and give an empty result when
 * those tables are absent. Writes that touch two tables run inside one InTransaction, so that an
 * item and its history change together or not at all. The current odometer is the typed reading
 * plus the distance of the trips logged after the reading's date. EvaluateMaintenance turns an
 * item, that odometer and today's date into due states without reading the database.
 */
#include "core/database/Maintenance.h"

#include <algorithm>

#include "core/base/FieldWidths.h"
#include "core/base/TripEncodings.h"
#include "core/database/CTripDatabase.h"

namespace odrik {
namespace {

// Maps one row selected with kItemColumns onto an item, including the item's own ID, so that
// callers can later mark it done or delete it.
MaintenanceItem ReadItem(const RowReader& row) {
    MaintenanceItem item;
    item.ID = row.Int("ID");
    item.vehicle = row.Int("Vehicle");
    item.Name = row.Text("Name", width::kName);
    item.everyKm = row.Double("EveryKm");
    item.everyMonths = row.Int("EveryMonths");
    item.lastDateF = row.Int("LastDate");
    item.lastKm = row.Double("LastOdometer");
    return item;
}

// The trailing space lets a WHERE or ORDER BY clause be appended directly to this text.
constexpr const char* kItemColumns =
    "SELECT ID, Vehicle, Name, EveryKm, EveryMonths, LastDate, LastOdometer "
    "FROM MaintenanceItem ";

// Adds one history line for the item; every doing recorded by the functions below goes through
// this helper.
bool InsertDone(CTripDatabase& db, int64_t id, const MaintenanceDoneRecord& done) {
    return db.ExecuteStatement("INSERT INTO MaintenanceDone (Item, DateF, Odometer) VALUES (?, ?, ?)",
                               {Int(id), Int(done.DateF), Real(done.km)}) == 1;
}

// The share of an interval that has passed, as a state.
DueState StateOf(double passed, double interval) {
    // Example: with an interval of 10000, 9000 passed is DueSoon (9000 >= 9000), 8999 is Ok and
    // 10000 is Overdue.
    if (passed >= interval) return DueState::Overdue;
    if (passed >= 0.9 * interval) return DueState::DueSoon;
    return DueState::Ok;
}

}  // namespace

bool SetOdometerReading(CTripDatabase& db, int32_t vehicle, const OdometerReading& reading) {
    // ON CONFLICT (Vehicle) relies on a unique key on Vehicle, so an existing reading is
    // overwritten in place and each vehicle keeps at most one row.
    return db.ExecuteStatement(
               "INSERT INTO Odometer (Vehicle, DateF, Reading) VALUES (?, ?, ?) "
               "ON CONFLICT (Vehicle) DO UPDATE SET DateF = excluded.DateF, Reading = excluded.Reading",
               {Int(vehicle), Int(reading.DateF), Real(reading.km)}) == 1;
}

std::optional<OdometerReading> QueryOdometerReading(CTripDatabase& db, int32_t vehicle) {
    std::optional<OdometerReading> reading;
    // Without the upkeep tables there is no reading, and this is reported as nothing without any
    // error.
    if (!db.HasUpkeepTables()) return reading;
    const auto read = [&](const RowReader& row) { reading = OdometerReading{row.Int("DateF"), row.Double("Reading")}; };
    if (!db.Query(DbConnection::Trip, "SELECT DateF, Reading FROM Odometer WHERE Vehicle = ?", {Int(vehicle)}, read)) {
        return std::nullopt;
    }
    return reading;
}

bool QueryOdometerReadings(CTripDatabase& db, std::vector<std::pair<int32_t, OdometerReading>>& readings) {
    readings.clear();
    if (!db.HasUpkeepTables()) return true;
    return db.Query(
        DbConnection::Trip, "SELECT Vehicle, DateF, Reading FROM Odometer ORDER BY Vehicle", {},
        [&](const RowReader& row) {
            readings.emplace_back(row.Int("Vehicle"), OdometerReading{row.Int("DateF"), row.Double("Reading")});
        });
}

std::optional<double> QueryOdometerKm(CTripDatabase& db, int32_t vehicle, const std::string& vehicleName,
                                      const std::vector<int32_t>& leaveOut) {
    // A failed or absent reading becomes DateF 0 and 0 km, so every trip with a DateF above 0 is
    // summed.
    const OdometerReading reading = QueryOdometerReading(db, vehicle).value_or(OdometerReading{});
    std::string sql = "SELECT sum(Distance) AS Distance FROM TripLog WHERE Vehicle = ? AND DateF > ?";
    std::vector<SqlValue> params = {TextAsIs(vehicleName), Int(reading.DateF)};
    if (!leaveOut.empty()) {
        sql += " AND ID NOT IN (";
        for (const int32_t id : leaveOut) {
            // The first ID gets "?" and the later IDs get ", ?", because params already holds the
            // vehicle name and the date.
            sql += params.size() == 2 ? "?" : ", ?";
            params.push_back(Int(id));
        }
        sql += ")";
    }
    double trips = 0.0;
    if (!db.Query(DbConnection::Trip, sql, params, [&](const RowReader& row) { trips = row.Double("Distance"); })) {
        return std::nullopt;
    }
    // Example: a reading of 40000 km plus 1250 km of trips logged after its date gives 41250.
    return reading.km + trips;
}

bool QueryMaintenanceItems(CTripDatabase& db, int32_t vehicle, std::vector<MaintenanceItem>& items) {
    items.clear();
    if (!db.HasUpkeepTables()) return true;
    const auto read = [&](const RowReader& row) { items.push_back(ReadItem(row)); };
    // Vehicle 0 selects the items of every vehicle, grouped by vehicle.
    if (vehicle == 0) {
        return db.Query(DbConnection::Trip, std::string(kItemColumns) + "ORDER BY Vehicle, ID", {}, read);
    }
    return db.Query(DbConnection::Trip, std::string(kItemColumns) + "WHERE Vehicle = ? ORDER BY ID", {Int(vehicle)},
                    read);
}

std::optional<MaintenanceItem> QueryMaintenanceItem(CTripDatabase& db, int32_t id) {
    std::optional<MaintenanceItem> item;
    const auto read = [&](const RowReader& row) { item = ReadItem(row); };
    if (!db.HasUpkeepTables() ||
        !db.Query(DbConnection::Trip, std::string(kItemColumns) + "WHERE ID = ?", {Int(id)}, read)) {
        return std::nullopt;
    }
    return item;
}

int32_t AddMaintenanceItem(CTripDatabase& db, const MaintenanceItem& item) {
    int64_t id = 0;
    // If the item row or its first history line fails, the lambda returns false, so the
    // transaction stores neither of them and 0 is returned.
    const bool stored = db.InTransaction([&] {
        id = db.InsertReturningId(
            "INSERT INTO MaintenanceItem (Vehicle, Name, EveryKm, EveryMonths, LastDate, LastOdometer) "
            "VALUES (?, ?, ?, ?, ?, ?) RETURNING ID",
            {Int(item.vehicle), TextAsIs(item.Name), Real(item.everyKm), Int(item.everyMonths), Int(item.lastDateF),
             Real(item.lastKm)});
        // The item's starting last doing becomes the first line of its history, so the history and
        // LastDate agree from the start.
        if (id == 0 || !InsertDone(db, id, {item.lastDateF, item.lastKm})) id = 0;
        return id != 0;
    });
    return stored ? static_cast<int32_t>(id) : 0;
}

bool MarkMaintenanceDone(CTripDatabase& db, int32_t id, const MaintenanceDoneRecord& done) {
    return db.InTransaction([&] {
        // If the UPDATE does not report 1, the && skips InsertDone, so an ID that matches nothing
        // gets no history line.
        return db.ExecuteStatement("UPDATE MaintenanceItem SET LastDate = ?, LastOdometer = ? WHERE ID = ?",
                                   {Int(done.DateF), Real(done.km), Int(id)}) == 1 &&
               InsertDone(db, id, done);
    });
}

bool AddMaintenanceDone(CTripDatabase& db, int32_t id, const MaintenanceDoneRecord& done) {
    return db.InTransaction([&] {
        // The WHERE only moves the last doing forward: a later date wins, and on the same date a
        // higher odometer wins. An earlier doing is therefore only added to the history.
        return InsertDone(db, id, done) &&
               db.ExecuteStatement(
                   "UPDATE MaintenanceItem SET LastDate = ?, LastOdometer = ? "
                   "WHERE ID = ? AND (LastDate < ? OR (LastDate = ? AND LastOdometer < ?))",
                   {Int(done.DateF), Real(done.km), Int(id), Int(done.DateF), Int(done.DateF), Real(done.km)}) == 1;
    });
}

bool DeleteMaintenanceItem(CTripDatabase& db, int32_t id) {
    return db.InTransaction([&] {
        // History lines are deleted before their item, and both deletes run in one transaction.
        return db.ExecuteStatement("DELETE FROM MaintenanceDone WHERE Item = ?", {Int(id)}) == 1 &&
               db.ExecuteStatement("DELETE FROM MaintenanceItem WHERE ID = ?", {Int(id)}) == 1;
    });
}

bool DeleteVehicleUpkeep(CTripDatabase& db, int32_t vehicle) {
    return db.InTransaction([&] {
        // The history goes first, through the item IDs of the vehicle, because those IDs can no
        // longer be found once the items are deleted.
        return db.ExecuteStatement(
                   "DELETE FROM MaintenanceDone WHERE Item IN (SELECT ID FROM MaintenanceItem WHERE Vehicle = ?)",
                   {Int(vehicle)}) == 1 &&
               db.ExecuteStatement("DELETE FROM MaintenanceItem WHERE Vehicle = ?", {Int(vehicle)}) == 1 &&
               db.ExecuteStatement("DELETE FROM Odometer WHERE Vehicle = ?", {Int(vehicle)}) == 1;
    });
}

bool QueryMaintenanceHistory(CTripDatabase& db, int32_t id, std::vector<MaintenanceDoneRecord>& history) {
    history.clear();
    if (!db.HasUpkeepTables()) return true;
    return db.Query(DbConnection::Trip,
                    "SELECT DateF, Odometer FROM MaintenanceDone WHERE Item = ? ORDER BY DateF DESC, Odometer DESC",
                    {Int(id)}, [&](const RowReader& row) {
                        history.push_back({row.Int("DateF"), row.Double("Odometer")});
                    });
}

MaintenanceDue EvaluateMaintenance(const MaintenanceItem& item, double odometerKm, int32_t todayDateF) {
    MaintenanceDue due;
    // An interval of 0 or less leaves kmLeft empty and byDistance Ok. Example: every 15000 km,
    // last at 40000 and now at 53600 gives 13600 passed, which is DueSoon (at least 13500) with
    // 1400 km left.
    if (item.everyKm > 0.0) {
        const double passed = odometerKm - item.lastKm;
        due.kmLeft = item.everyKm - passed;
        due.byDistance = StateOf(passed, item.everyKm);
    }
    if (item.everyMonths > 0) {
        due.dueDateF = AddMonthsToDate(item.lastDateF, item.everyMonths);
        // The time interval is counted in days from the last doing to the due date, so 12 months
        // give 365 or 366 days. Roughly 329 days after the last doing the item becomes DueSoon.
        const double interval = static_cast<double>(DaysSince1970(*due.dueDateF) - DaysSince1970(item.lastDateF));
        due.byTime = StateOf(static_cast<double>(DaysSince1970(todayDateF) - DaysSince1970(item.lastDateF)), interval);
    }
    // DueState is declared Ok, DueSoon, Overdue in that order, so max picks the worse of the two
    // states.
    due.state = std::max(due.byDistance, due.byTime);
    return due;
}

}  // namespace odrik
