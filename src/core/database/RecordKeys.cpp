#include "core/database/RecordKeys.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/TripEncodings.h"
#include "core/database/CTripDatabase.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/Schema.h"

namespace odrik {

namespace {

// A stored row as its cells, NULLs kept: a merge writes back what it read.
using Cells = std::vector<SqlValue>;

SqlValue TextCell(const RowReader& row, const char* column) {
    return row.IsNull(column) ? SqlValue{} : SqlValue{row.Text(column, SIZE_MAX)};
}

SqlValue IntCell(const RowReader& row, const char* column) {
    return row.IsNull(column) ? SqlValue{} : SqlValue{int64_t{row.Int(column)}};
}

bool IsNull(const SqlValue& value) { return std::holds_alternative<std::monostate>(value); }

// One table's merge: its rows, read in key order, and the rows it keeps.
struct TableMerge {
    const char* table;
    const char* select;  // the columns in insert order, ordered by key
    const char* insert;
    std::function<Cells(const RowReader&)> read;
    // Given the rows kept so far and the next row: false to drop it as a copy of a kept one; may
    // give the row a new key.
    std::function<bool(const std::vector<Cells>& kept, const std::vector<Cells>& all, Cells& row)> keep;
    std::vector<Cells> rows;
    std::vector<Cells> kept;
    bool changed = false;
};

bool SameCell(const Cells& a, const Cells& b, size_t column) { return !IsNull(a[column]) && a[column] == b[column]; }

bool AnySame(const std::vector<Cells>& rows, const Cells& row, size_t column) {
    return std::any_of(rows.begin(), rows.end(), [&](const Cells& other) { return SameCell(other, row, column); });
}

// Vehicles: ID, VIN, Name, BusType. A copy of a name is dropped (trips name their vehicle, so
// they stay with the one kept); a number shared by different names is given anew.
bool KeepVehicle(const std::vector<Cells>& kept, const std::vector<Cells>& all, Cells& row) {
    if (AnySame(kept, row, 2)) return false;
    if (AnySame(kept, row, 0)) {
        int64_t highest = 0;
        for (const Cells& other : all) {
            if (const auto* id = std::get_if<int64_t>(&other[0])) highest = std::max(highest, *id);
        }
        for (const Cells& other : kept) {
            if (const auto* id = std::get_if<int64_t>(&other[0])) highest = std::max(highest, *id);
        }
        row[0] = highest + 1;
    }
    return true;
}

// Drivers: DriverID, Name. A copy is dropped; a driver ID shared by different names is made unique.
bool KeepDriver(const std::vector<Cells>& kept, const std::vector<Cells>& all, Cells& row) {
    const auto sameDriver = [&](const Cells& other) { return SameCell(other, row, 0) && other[1] == row[1]; };
    if (std::any_of(kept.begin(), kept.end(), sameDriver)) return false;
    if (AnySame(kept, row, 0)) {
        DriverList taken;
        for (const auto* rows : {&all, &kept}) {
            for (const Cells& other : *rows) {
                if (const auto* id = std::get_if<std::string>(&other[0])) taken.push_back({*id, {}});
            }
        }
        row[0] = UniqueDriverId(taken, std::get<std::string>(row[0]));
    }
    return true;
}

// Devices: DeviceNo, Name. A device is its serial number: the first name kept.
bool KeepDevice(const std::vector<Cells>& kept, const std::vector<Cells>& /*all*/, Cells& row) {
    return !AnySame(kept, row, 0);
}

std::vector<TableMerge> Merges() {
    return {
        {"Vehicle", "SELECT ID, VIN, Name, BusType FROM Vehicle ORDER BY ID, Name",
         "INSERT INTO Vehicle (ID, VIN, Name, BusType) VALUES (?, ?, ?, ?)",
         [](const RowReader& row) {
             return Cells{IntCell(row, "ID"), TextCell(row, "VIN"), TextCell(row, "Name"), IntCell(row, "BusType")};
         },
         KeepVehicle},
        {"Driver", "SELECT DriverID, Name FROM Driver ORDER BY DriverID, Name",
         "INSERT INTO Driver (DriverID, Name) VALUES (?, ?)",
         [](const RowReader& row) {
             return Cells{TextCell(row, "DriverID"), TextCell(row, "Name")};
         },
         KeepDriver},
        {"Device", "SELECT DeviceNo, Name FROM Device ORDER BY DeviceNo, Name",
         "INSERT INTO Device (DeviceNo, Name) VALUES (?, ?)",
         [](const RowReader& row) {
             return Cells{TextCell(row, "DeviceNo"), TextCell(row, "Name")};
         },
         KeepDevice},
    };
}

// Reads every table and works out what to keep. Nothing when a query failed.
std::optional<std::vector<TableMerge>> PlanMerges(CTripDatabase& db) {
    std::vector<TableMerge> merges = Merges();
    for (TableMerge& merge : merges) {
        if (!db.Query(DbConnection::Trip, merge.select, {},
                      [&](const RowReader& row) { merge.rows.push_back(merge.read(row)); })) {
            return std::nullopt;
        }
        for (Cells row : merge.rows) {
            const Cells before = row;
            if (!merge.keep(merge.kept, merge.rows, row)) {
                merge.changed = true;
                continue;
            }
            merge.changed = merge.changed || row != before;
            merge.kept.push_back(std::move(row));
        }
    }
    return merges;
}

bool AddUniqueIndexes(CTripDatabase& db) {
    const auto& statements = UniqueRecordIndexSql();
    return std::all_of(statements.begin(), statements.end(),
                       [&](const char* sql) { return db.ExecuteStatement(sql) == 1; });
}

// The server's transaction lock that record creations take, one key for every record table.
constexpr int64_t kRecordCreationLock = 0x4F44524B52454301;

// Runs `lookUp` and, when it found nothing, `create`, in one write transaction.
RecordCreation LookUpOrCreate(CTripDatabase& db, const std::function<std::optional<bool>()>& lookUp,
                              const std::function<bool()>& create) {
    RecordCreation result = RecordCreation::Failed;
    const bool done = db.InTransaction([&] {
        // Two PCs naming the same new record at once: on a server both transactions would find
        // nothing and the second insert would hit the unique key, so the look-up and the creation
        // are serialised by a lock held to the end of the transaction (the embedded engine's write
        // transaction already serialises them).
        if (!db.LockKey(kRecordCreationLock)) return false;
        const std::optional<bool> found = lookUp();
        if (!found) return false;
        result = *found ? RecordCreation::Existing : RecordCreation::Created;
        return *found || create();
    });
    return done ? result : RecordCreation::Failed;
}

// Found (true or false), or nothing after a failed query. `onRow` reads the one stored row.
std::optional<bool> FindRow(CTripDatabase& db, const char* sql, const SqlValue& key,
                            const std::function<void(const RowReader&)>& onRow) {
    bool found = false;
    if (!db.Query(DbConnection::Trip, sql, {key}, [&](const RowReader& row) {
            found = true;
            onRow(row);
        })) {
        return std::nullopt;
    }
    return found;
}

void ReadVehicle(const RowReader& row, VehicleRecord& vehicle) {
    vehicle = {row.Int("ID"), row.Text("VIN", width::kVin), row.Text("Name", width::kName), row.Int("BusType")};
}

}  // namespace

bool UniteDuplicateRecords(CTripDatabase& db) {
    std::optional<std::vector<TableMerge>> merges = PlanMerges(db);
    if (!merges) return false;
    const bool anyChange = std::any_of(merges->begin(), merges->end(), [](const TableMerge& m) { return m.changed; });
    if (!anyChange) return AddUniqueIndexes(db);
    // Read again under the write lock: another run may have changed the records meanwhile.
    return db.InTransaction([&] {
        merges = PlanMerges(db);
        if (!merges) return false;
        for (const TableMerge& merge : *merges) {
            if (!merge.changed) continue;
            if (!db.ExecuteStatement(std::string("DELETE FROM ") + merge.table)) return false;
            for (const Cells& row : merge.kept) {
                if (!db.ExecuteStatement(merge.insert, row)) return false;
            }
        }
        return AddUniqueIndexes(db);
    });
}

RecordCreation FindOrCreateVehicle(CTripDatabase& db, VehicleRecord& vehicle, int32_t& counter) {
    return LookUpOrCreate(
        db,
        [&] {
            return FindRow(db, "SELECT * FROM Vehicle WHERE Name = ?", TextAsIs(vehicle.Name),
                           [&](const RowReader& row) { ReadVehicle(row, vehicle); });
        },
        [&] {
            int32_t highest = 0;
            if (!db.Query(DbConnection::Trip, "SELECT max(ID) AS ID FROM Vehicle", {},
                          [&](const RowReader& row) { highest = row.Int("ID"); })) {
                return false;
            }
            counter = std::max(counter, highest);
            vehicle.ID = ++counter;
            return InsertVehicle(db, vehicle.ID, vehicle.VIN, vehicle.Name, vehicle.BusType) == 1;
        });
}

RecordCreation FindOrCreateDriver(CTripDatabase& db, DriverRecord& driver) {
    return LookUpOrCreate(
        db,
        [&] {
            return FindRow(db, "SELECT DriverID, Name FROM Driver WHERE Name = ?", TextAsIs(driver.Name),
                           [&](const RowReader& row) { driver.DriverID = row.Text("DriverID", width::kDriverId); });
        },
        [&] {
            DriverList taken;
            if (!db.Query(DbConnection::Trip, "SELECT DriverID FROM Driver", {}, [&](const RowReader& row) {
                    taken.push_back({row.Text("DriverID", SIZE_MAX), {}});
                })) {
                return false;
            }
            driver.DriverID = UniqueDriverId(taken, driver.DriverID);
            return InsertDriver(db, driver.DriverID, driver.Name) == 1;
        });
}

RecordCreation CreateDriver(CTripDatabase& db, DriverRecord& driver) {
    return LookUpOrCreate(
        db,
        [&] {
            return FindRow(db, "SELECT Name FROM Driver WHERE DriverID = ?", TextAsIs(driver.DriverID),
                           [&](const RowReader& row) { driver.Name = row.Text("Name", width::kName); });
        },
        [&] { return InsertDriver(db, driver.DriverID, driver.Name) == 1; });
}

RecordCreation CreateDevice(CTripDatabase& db, DeviceRecord& device) {
    return LookUpOrCreate(
        db,
        [&] {
            return FindRow(db, "SELECT Name FROM Device WHERE DeviceNo = ?", TextAsIs(device.DeviceNo),
                           [&](const RowReader& row) { device.Name = row.Text("Name", width::kName); });
        },
        [&] { return InsertDevice(db, device.DeviceNo, device.Name) == 1; });
}

}  // namespace odrik
