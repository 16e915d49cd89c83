#include "core/database/Schema.h"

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
  Incomplete INTEGER NOT NULL DEFAULT 0)SQL"},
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
};

constexpr const char* kTripIndices = R"SQL(
CREATE INDEX IF NOT EXISTS TripLogStart ON TripLog (DateF, TimeF);
CREATE INDEX IF NOT EXISTS TripFlowTrip ON TripFlow (tripID);
CREATE INDEX IF NOT EXISTS FreezeFrameTrip ON FreezeFrame (tripID);
CREATE INDEX IF NOT EXISTS DtcFrameTrip ON DtcFrame (tripID);
CREATE INDEX IF NOT EXISTS ActivityLogDate ON ActivityLog (DateF, TimeF);
CREATE INDEX IF NOT EXISTS FuelEntryDate ON FuelEntry (DateF);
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
};
constexpr AddedColumn kAddedColumns[] = {
    // A trip stored without its continuation (a sector missing), replaced when it arrives whole.
    {"TripLog", "Incomplete", "Incomplete INTEGER NOT NULL DEFAULT 0"},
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

}  // namespace

const std::string& TripDatabaseSchemaSql() {
    static const std::string sql = [] {
        std::string text;
        for (const TableDefinition& table : kTripTables) text += CreateTable(table.name, table.columns, true);
        return text + kTripIndices;
    }();
    return sql;
}

bool HasEveryTripTable(const std::vector<std::string>& tableNames) {
    return std::all_of(std::begin(kTripTables), std::end(kTripTables), [&](const TableDefinition& table) {
        return std::find(tableNames.begin(), tableNames.end(), table.name) != tableNames.end();
    });
}

bool IsTripDatabaseSchema(const std::vector<StoredTable>& tables, bool anyObject) {
    if (!anyObject) return true;
    // A table of an earlier version lacks the columns added since; the upgrade adds them.
    const auto isTripTable = [](const StoredTable& table) {
        const TableDefinition* definition = FindTable(table.name);
        if (definition == nullptr) return false;
        std::vector<std::string> columns = ColumnNames(definition->columns);
        if (table.columns == columns) return true;
        for (const AddedColumn& added : kAddedColumns) {
            if (table.name == added.table) std::erase(columns, std::string(added.column));
        }
        return table.columns == columns;
    };
    return std::all_of(tables.begin(), tables.end(), isTripTable) &&
           std::any_of(tables.begin(), tables.end(), [](const StoredTable& table) { return table.name == "TripLog"; });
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
