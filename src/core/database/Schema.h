#pragma once
#include <string>
#include <vector>

namespace odrik {

// CREATE statements of the trip database (trip.db), with the indices its queries use; each only
// when missing. Text columns hold at most their width of characters, as the records that receive them.
const std::string& TripDatabaseSchemaSql();

// A table as a database holds it.
struct StoredTable {
    std::string name;
    std::string createSql;             // its CREATE statement
    std::vector<std::string> columns;  // in order
};

// True when a database holding these tables is a trip database: a new one without any object
// (`anyObject` false), or one whose every table is a trip table with exactly its columns, the trip
// table among them. Any other database (views only, a TripLog of other columns, tables of its
// own) belongs to some other program and is left alone.
bool IsTripDatabaseSchema(const std::vector<StoredTable>& tables, bool anyObject);
// True when every table of a trip database is there.
bool HasEveryTripTable(const std::vector<std::string>& tableNames);

// The statements that bring a table of an existing trip database (as `createSql`, its CREATE
// statement, says it is) to the current checks; empty when it is up to date. Run in a transaction.
// Without `addColumns`, the columns added since are left out: a table lacking only those is read
// as it is.
std::string SchemaUpgradeSql(const std::string& table, const std::string& createSql, bool addColumns = true);

// The unique indexes that keep one vehicle per number and per name, one driver per driver ID and
// one device per serial number; one statement each, each only when missing. An existing database
// gets them once its duplicates are merged (UniteDuplicateRecords).
const std::vector<const char*>& UniqueRecordIndexSql();

// CREATE statements of a catalogue database (PID, DTC, BusType), used to build ENGLISH.dat.
const char* CatalogueSchemaSql();

}  // namespace odrik
