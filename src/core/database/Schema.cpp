#include "core/database/Schema.h"

#include <strings.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace odrik {

namespace {

struct TableDefinition {
    const char* name;
    const char* columns;
};

// The trip database's tables. Text columns hold at most their width of characters, as the records
// that receive them.
constexpr TableDefinition kTripTables[] = {
    {"Device", R"SQL(
  DeviceNo TEXT CHECK (length(DeviceNo) <= 9),
  Name TEXT CHECK (length(Name) <= 49))SQL"},
    {"Driver", R"SQL(
  DriverID TEXT CHECK (length(DriverID) <= 23),
  Name TEXT CHECK (length(Name) <= 49))SQL"},
    {"Vehicle", R"SQL(
  ID INTEGER,
  VIN TEXT CHECK (length(VIN) <= 17),
  Name TEXT CHECK (length(Name) <= 49),
  BusType INTEGER)SQL"},
    {"BusType", R"SQL(
  ID INTEGER,
  BusName TEXT CHECK (length(BusName) <= 31))SQL"},
    {"TripLog", R"SQL(
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Vehicle TEXT CHECK (length(Vehicle) <= 49),
  Device TEXT CHECK (length(Device) <= 49),
  Driver TEXT CHECK (length(Driver) <= 49),
  BusType INTEGER,
  DateF INTEGER,
  TimeF INTEGER,
  Circle REAL,
  protocol INTEGER,
  vin TEXT CHECK (length(vin) <= 17),
  im TEXT CHECK (length(im) <= 13),
  Accelerator1 INTEGER,
  Accelerator2 INTEGER,
  Decelerator1 INTEGER,
  Decelerator2 INTEGER,
  SpeedBands1 INTEGER,
  SpeedBands2 INTEGER,
  SpeedBands3 INTEGER,
  DataFlowList TEXT CHECK (length(DataFlowList) <= 300),
  DateE INTEGER,
  TimeE INTEGER,
  FuleUsed REAL,
  Distance REAL,
  MaxSpeed INTEGER,
  AvgSpeed INTEGER,
  DecelerationHard INTEGER,
  DecelerationExtreme INTEGER,
  AccelerationHard INTEGER,
  AccelerationExtreme INTEGER,
  IdleTime INTEGER,
  SpeedOverTime INTEGER,
  Fuel REAL,
  FuelMPG REAL,
  Incomplete INTEGER NOT NULL DEFAULT 0,
  CountedAccelerationHard REAL,
  CountedAccelerationExtreme REAL,
  CountedBrakingHard REAL,
  CountedBrakingExtreme REAL)SQL"},
    {"TripFlow", R"SQL(
  tripID INTEGER,
  Speed INTEGER,
  Flow TEXT CHECK (length(Flow) <= 769))SQL"},
    {"FreezeFrame", R"SQL(
  tripID INTEGER,
  DateF INTEGER,
  TimeF INTEGER,
  framelist TEXT CHECK (length(framelist) <= 300),
  frameval TEXT CHECK (length(frameval) <= 769))SQL"},
    {"DtcFrame", R"SQL(
  tripID INTEGER,
  DateF INTEGER,
  TimeF INTEGER,
  SaveFrame TEXT CHECK (length(SaveFrame) <= 769),
  PendingFrame TEXT CHECK (length(PendingFrame) <= 769))SQL"},
    {"ActivityLog", R"SQL(
  ID INTEGER,
  DateF INTEGER,
  TimeF INTEGER,
  iActive INTEGER,
  Device TEXT CHECK (length(Device) <= 49))SQL"},
    {"FuelEntry", R"SQL(
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  DateF INTEGER,
  Vehicle TEXT CHECK (length(Vehicle) <= 49),
  Bill REAL,
  Amount REAL)SQL"},
    // ---- the car's upkeep (the program's own tables) ----
    // The odometer as the user read it on a day, one reading per vehicle (by its number), in km.
    {"Odometer", R"SQL(
  Vehicle INTEGER PRIMARY KEY,
  DateF INTEGER NOT NULL,
  Reading REAL NOT NULL)SQL"},
    // Work due every EveryKm km and/or every EveryMonths months (0: not by that measure), last done
    // on LastDate at LastOdometer km.
    {"MaintenanceItem", R"SQL(
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Vehicle INTEGER NOT NULL,
  Name TEXT NOT NULL CHECK (length(Name) <= 49),
  EveryKm REAL NOT NULL DEFAULT 0,
  EveryMonths INTEGER NOT NULL DEFAULT 0,
  LastDate INTEGER NOT NULL,
  LastOdometer REAL NOT NULL)SQL"},
    // Each time an item was done.
    {"MaintenanceDone", R"SQL(
  Item INTEGER NOT NULL,
  DateF INTEGER NOT NULL,
  Odometer REAL NOT NULL)SQL"},
};

constexpr const char* kTripIndices = R"SQL(
CREATE INDEX IF NOT EXISTS TripLogStart ON TripLog (DateF, TimeF);
CREATE INDEX IF NOT EXISTS TripFlowTrip ON TripFlow (tripID);
CREATE INDEX IF NOT EXISTS FreezeFrameTrip ON FreezeFrame (tripID);
CREATE INDEX IF NOT EXISTS DtcFrameTrip ON DtcFrame (tripID);
CREATE INDEX IF NOT EXISTS ActivityLogDate ON ActivityLog (DateF, TimeF);
CREATE INDEX IF NOT EXISTS FuelEntryDate ON FuelEntry (DateF);
CREATE INDEX IF NOT EXISTS TripLogVehicle ON TripLog (Vehicle, DateF);
CREATE INDEX IF NOT EXISTS MaintenanceItemVehicle ON MaintenanceItem (Vehicle);
CREATE INDEX IF NOT EXISTS MaintenanceDoneItem ON MaintenanceDone (Item);
)SQL";

// Checks of earlier versions that the current ones widen: a table that still has one is rebuilt.
struct NarrowCheck {
    const char* table;
    const char* check;
};
constexpr NarrowCheck kNarrowChecks[] = {
    {"TripLog", "length(DataFlowList) <= 254"},  // 84 PIDs; the logger logs up to 100
    {"FreezeFrame", "length(framelist) <= 99"},  // 33 PIDs
};

// ---- columns of the program's own, added to trip databases written before them ----------------
// Each is added at the end of its table (where a new database has it too), before any rebuild of
// the table copies its rows column by column.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* definition;
    bool serverMayLack = false;  // added after servers were supported: a server of then lacks it too
};
constexpr AddedColumn kAddedColumns[] = {
    // A trip stored without its continuation (a sector missing), replaced when it arrives whole.
    {"TripLog", "Incomplete", "Incomplete INTEGER NOT NULL DEFAULT 0"},
    // The thresholds (g) the trip's events were counted with; NULL for trips stored before.
    {"TripLog", "CountedAccelerationHard", "CountedAccelerationHard REAL", true},
    {"TripLog", "CountedAccelerationExtreme", "CountedAccelerationExtreme REAL", true},
    {"TripLog", "CountedBrakingHard", "CountedBrakingHard REAL", true},
    {"TripLog", "CountedBrakingExtreme", "CountedBrakingExtreme REAL", true},
};
// ---- end of the program's own columns ----------------------------------------------------------

const TableDefinition* FindTable(std::string_view name) {
    for (const TableDefinition& table : kTripTables) {
        if (name == table.name) return &table;
    }
    return nullptr;
}

// The column names of a table definition: the first word of each of its lines.
std::vector<std::string> ColumnNames(std::string_view columns) {
    std::vector<std::string> names;
    size_t at = 0;
    while (at < columns.size()) {
        size_t end = columns.find('\n', at);
        if (end == std::string_view::npos) end = columns.size();
        const std::string_view line = columns.substr(at, end - at);
        const size_t start = line.find_first_not_of(' ');
        if (start != std::string_view::npos) names.emplace_back(line.substr(start, line.find(' ', start) - start));
        at = end + 1;
    }
    return names;
}

std::string CreateTable(const std::string& name, const char* columns, bool ifNotExists) {
    return std::string("CREATE TABLE ") + (ifNotExists ? "IF NOT EXISTS " : "") + name + " (" + columns + ");\n";
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The tables whose rows keep the order they were stored in: the embedded engine's rowid gives it,
// a server needs a column of its own of that name.
bool KeepsRowOrder(std::string_view table) {
    return table == "TripFlow" || table == "FreezeFrame" || table == "DtcFrame" || table == "ActivityLog";
}

// The same columns in the server's terms: its identity column for the trip numbers, 8-byte reals as
// the embedded engine keeps them, and texts compared byte by byte as there, so that both list and
// group rows in the same order.
std::string ServerColumns(const TableDefinition& table) {
    std::string columns = table.columns;
    ReplaceAll(columns, " INTEGER PRIMARY KEY AUTOINCREMENT", " INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    ReplaceAll(columns, " REAL", " DOUBLE PRECISION");
    ReplaceAll(columns, " TEXT", " TEXT COLLATE \"C\"");
    // Activity rows are numbered by the server as they arrive: two PCs writing at once get two numbers.
    if (std::string_view(table.name) == "ActivityLog")
        ReplaceAll(columns, "\n  ID INTEGER,", "\n  ID INTEGER GENERATED BY DEFAULT AS IDENTITY,");
    if (KeepsRowOrder(table.name)) columns = "\n  rowid BIGINT GENERATED ALWAYS AS IDENTITY," + columns;
    return columns;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A trip's samples are read in their stored order: on a server the index gives that order, so a
// long trip is read without sorting it. The embedded engine's index on tripID holds the rowid already.
constexpr const char* kServerIndices = R"SQL(
CREATE INDEX IF NOT EXISTS TripFlowOrder ON TripFlow (tripID, rowid);
DROP INDEX IF EXISTS TripFlowTrip;
)SQL";

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& candidate) { return SameName(candidate, name); });
}

bool SameNames(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::string& x, const std::string& y) { return SameName(x, y); });
}

// The server records the version of its schema; a later version's upgrades run once, in order,
// each from the version before it. A database made new gets the current schema whole.
struct ServerUpgrade {
    int version;  // the version it reaches
    const char* sql;
};
constexpr ServerUpgrade kServerUpgrades[] = {
    // 2: samples read in order through an index; activity rows numbered by the server; the odometer
    // and maintenance tables (made by the schema, which adds the tables a database lacks).
    {2, R"SQL(
CREATE INDEX IF NOT EXISTS TripFlowOrder ON TripFlow (tripID, rowid);
DROP INDEX IF EXISTS TripFlowTrip;
UPDATE ActivityLog SET ID = (SELECT coalesce(max(ID), 0) FROM ActivityLog) + rowid WHERE ID IS NULL;
ALTER TABLE ActivityLog ALTER COLUMN ID SET NOT NULL;
ALTER TABLE ActivityLog ALTER COLUMN ID ADD GENERATED BY DEFAULT AS IDENTITY;
SELECT setval(pg_get_serial_sequence('activitylog', 'id'), coalesce(max(ID), 0) + 1, false) FROM ActivityLog;
)SQL"},
};
constexpr int kServerSchemaVersion = std::end(kServerUpgrades)[-1].version;
constexpr const char* kVersionTable = "SchemaVersion";

}  // namespace

const std::string& TripDatabaseSchemaSql(SqlEngineKind engine) {
    static const auto build = [](SqlEngineKind kind) {
        std::string text;
        for (const TableDefinition& table : kTripTables) {
            text += kind == SqlEngineKind::PostgreSQL ? CreateTable(table.name, ServerColumns(table).c_str(), true)
                                                      : CreateTable(table.name, table.columns, true);
        }
        return text + kTripIndices + (kind == SqlEngineKind::PostgreSQL ? kServerIndices : "");
    };
    static const std::string embedded = build(SqlEngineKind::SQLite);
    static const std::string server = build(SqlEngineKind::PostgreSQL);
    return engine == SqlEngineKind::PostgreSQL ? server : embedded;
}

std::string ServerSchemaUpgradeSql(const std::vector<std::string>& tableNames, int recordedVersion) {
    // Trip tables without a recorded version were made by the first version, before it recorded one.
    const bool made = Contains(tableNames, "TripLog");
    const int version = recordedVersion > 0 ? recordedVersion : made ? 1 : kServerSchemaVersion;
    std::string sql;
    if (!HasEveryTripTable(tableNames)) sql += TripDatabaseSchemaSql(SqlEngineKind::PostgreSQL);
    for (const ServerUpgrade& upgrade : kServerUpgrades) {
        if (made && upgrade.version > version) sql += upgrade.sql;
    }
    if (!Contains(tableNames, kVersionTable)) {
        sql += std::string("CREATE TABLE ") + kVersionTable + " (Version INTEGER NOT NULL);\n";
        sql += std::string("INSERT INTO ") + kVersionTable + " (Version) VALUES (" +
               std::to_string(kServerSchemaVersion) + ");\n";
    } else if (version < kServerSchemaVersion) {
        sql +=
            std::string("UPDATE ") + kVersionTable + " SET Version = " + std::to_string(kServerSchemaVersion) + ";\n";
    }
    return sql;
}

const char* ActivityInsertSql(SqlEngineKind engine) {
    return engine == SqlEngineKind::PostgreSQL
               ? "INSERT INTO ActivityLog (DateF, TimeF, iActive, Device) VALUES (?, ?, ?, ?)"
               : "INSERT INTO ActivityLog (ID, DateF, TimeF, iActive, Device) "
                 "VALUES ((SELECT coalesce(max(ID), 0) + 1 FROM ActivityLog), ?, ?, ?, ?)";
}

std::string ServerAddedColumnsSql(const std::vector<StoredTable>& tables) {
    std::string sql;
    for (const StoredTable& table : tables) {
        for (const AddedColumn& added : kAddedColumns) {
            if (!SameName(table.name, added.table)) continue;
            const bool present = std::any_of(table.columns.begin(), table.columns.end(),
                                             [&](const std::string& column) { return SameName(column, added.column); });
            if (present) continue;
            std::string definition = added.definition;
            ReplaceAll(definition, " REAL", " DOUBLE PRECISION");
            sql += std::string("ALTER TABLE ") + added.table + " ADD COLUMN IF NOT EXISTS " + definition + ";\n";
        }
    }
    return sql;
}

int ServerSchemaVersion() { return kServerSchemaVersion; }

const char* SchemaVersionQuery() { return "SELECT max(Version) AS Version FROM SchemaVersion"; }

bool HasEveryTripTable(const std::vector<std::string>& tableNames) {
    return std::all_of(std::begin(kTripTables), std::end(kTripTables),
                       [&](const TableDefinition& table) { return Contains(tableNames, table.name); });
}

bool IsUpkeepTable(std::string_view name) {
    return name == "Odometer" || name == "MaintenanceItem" || name == "MaintenanceDone";
}

bool HasEveryTableToRead(const std::vector<std::string>& tableNames) {
    return std::all_of(std::begin(kTripTables), std::end(kTripTables), [&](const TableDefinition& table) {
        return IsUpkeepTable(table.name) || Contains(tableNames, table.name);
    });
}

bool IsTripDatabaseSchema(const std::vector<StoredTable>& tables, bool anyObject, SqlEngineKind engine) {
    if (!anyObject) return true;
    const bool server = engine == SqlEngineKind::PostgreSQL;
    const auto isOwnTable = [&](const StoredTable& table) {
        if (server && SameName(table.name, kVersionTable)) return SameNames(table.columns, {"Version"});
        const auto definition = std::find_if(std::begin(kTripTables), std::end(kTripTables),
                                             [&](const TableDefinition& t) { return SameName(table.name, t.name); });
        if (definition == std::end(kTripTables)) return false;
        std::vector<std::string> columns = ColumnNames(definition->columns);
        if (server && KeepsRowOrder(definition->name)) columns.insert(columns.begin(), "rowid");
        if (SameNames(table.columns, columns)) return true;
        // A file of an earlier version lacks the columns added since, the last ones of its table in
        // the order they were added; opening it adds them. A server has had every one from its start
        // but those added after servers were supported.
        for (auto added = std::rbegin(kAddedColumns); added != std::rend(kAddedColumns); ++added) {
            if (!SameName(definition->name, added->table)) continue;
            if ((server && !added->serverMayLack) || columns.empty() || !SameName(columns.back(), added->column)) break;
            columns.pop_back();
            if (SameNames(table.columns, columns)) return true;
        }
        return false;
    };
    return std::all_of(tables.begin(), tables.end(), isOwnTable) &&
           std::any_of(tables.begin(), tables.end(),
                       [](const StoredTable& table) { return SameName(table.name, "TripLog"); });
}

std::string SchemaUpgradeSql(const std::string& table, const std::string& createSql, bool addColumns) {
    const TableDefinition* current = FindTable(table);
    if (current == nullptr) return {};
    std::string sql;
    for (const AddedColumn& added : kAddedColumns) {
        if (addColumns && table == added.table && createSql.find(added.column) == std::string::npos) {
            sql += "ALTER TABLE " + table + " ADD COLUMN " + added.definition + ";\n";
        }
    }
    const bool narrow = std::any_of(std::begin(kNarrowChecks), std::end(kNarrowChecks), [&](const NarrowCheck& c) {
        return table == c.table && createSql.find(c.check) != std::string::npos;
    });
    if (!narrow) return sql;
    // SQLite cannot change a check in place: the table is built anew with the same columns in the
    // same order, its rows copied, and it takes the old one's name. The counter of an
    // AUTOINCREMENT key carries over, so no trip number is handed out twice.
    const std::string widened = table + "_widened";
    sql += CreateTable(widened, current->columns, false);
    sql += "INSERT INTO " + widened + " SELECT * FROM " + table + ";\n";
    if (std::string_view(current->columns).find("AUTOINCREMENT") != std::string_view::npos) {
        sql += "DELETE FROM sqlite_sequence WHERE name = '" + widened + "';\n";
        sql += "INSERT INTO sqlite_sequence (name, seq) SELECT '" + widened +
               "', seq FROM sqlite_sequence "
               "WHERE name = '" +
               table + "';\n";
    }
    sql += "DROP TABLE " + table + ";\n";
    sql += "ALTER TABLE " + widened + " RENAME TO " + table + ";\n";
    return sql;
}

// ---- one record per key (the program's own; kept on every engine) ------------------------------
const std::vector<const char*>& UniqueRecordIndexSql() {
    static const std::vector<const char*> statements = {
        "CREATE UNIQUE INDEX IF NOT EXISTS VehicleNumber ON Vehicle (ID)",
        "CREATE UNIQUE INDEX IF NOT EXISTS VehicleName ON Vehicle (Name)",
        "CREATE UNIQUE INDEX IF NOT EXISTS DriverKey ON Driver (DriverID)",
        "CREATE UNIQUE INDEX IF NOT EXISTS DeviceKey ON Device (DeviceNo)",
    };
    return statements;
}
// ---- end of one record per key ------------------------------------------------------------------

const char* CatalogueSchemaSql() {
    return R"SQL(
CREATE TABLE IF NOT EXISTS PID (
  ID INTEGER,
  szDesc TEXT CHECK (length(szDesc) <= 99),
  formula INTEGER,
  paraNum INTEGER,
  PointNum INTEGER,
  szUnit TEXT CHECK (length(szUnit) <= 19),
  szSIUnit TEXT CHECK (length(szSIUnit) <= 19),
  UnitFun1 TEXT CHECK (length(UnitFun1) <= 49),
  UnitFun2 TEXT CHECK (length(UnitFun2) <= 49),
  Func1 TEXT,
  Func2 TEXT);
CREATE TABLE IF NOT EXISTS DTC (
  BusType INTEGER,
  CodeVale INTEGER,
  szDesc TEXT CHECK (length(szDesc) <= 257));
CREATE TABLE IF NOT EXISTS BusType (
  ID INTEGER,
  BusName TEXT CHECK (length(BusName) <= 31));
)SQL";
}

}  // namespace odrik
