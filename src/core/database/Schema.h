#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/database/SqlEngine.h"

namespace odrik {

// CREATE statements of the trip database (trip.db), with the indices its queries use; each only
// when missing. Text columns hold at most their width of characters, as the records that receive them.
// On a server the same tables carry the server's types and a row-order column where the embedded
// engine's rowid gives the order.
const std::string& TripDatabaseSchemaSql(SqlEngineKind engine);

// What an existing server database (these tables, and the version it records: 0 when none) needs
// to reach the current schema: the missing tables, the upgrades since its version, and the version.
// Run in one transaction, under the schema lock.
std::string ServerSchemaUpgradeSql(const std::vector<std::string>& tableNames, int recordedVersion);
// The columns of the program's own that existing server tables lack, as ALTER statements; empty
// when none is missing. Run with the upgrade.
std::string ServerAddedColumnsSql(const std::vector<StoredTable>& tables);
// The schema version a server database of this program records, and the query that reads it.
int ServerSchemaVersion();
const char* SchemaVersionQuery();

// The insert of one activity row (DateF, TimeF, iActive, Device): the embedded engine numbers it
// after the largest ID in the same statement (one writer at a time holds the file); a server numbers
// it from its own counter, so that PCs writing at the same moment never take one number twice.
const char* ActivityInsertSql(SqlEngineKind engine);

// Table and column names are compared without regard to case: a server keeps them in lower case.
// True when a database holding these tables is a trip database of this program on `engine`: a new
// one without any object (`anyObject` false), or one whose every table is a trip table (or, on a
// server, the version table) with exactly its columns, the trip table among them. A table of an
// earlier version may lack the columns added since, where the upgrade adds them. Any other database
// (views only, a TripLog of other columns, tables of its own) belongs to some other program and is
// left alone.
[[nodiscard]] bool IsTripDatabaseSchema(const std::vector<StoredTable>& tables, bool anyObject, SqlEngineKind engine);
// True when every table of a trip database is there.
[[nodiscard]] bool HasEveryTripTable(const std::vector<std::string>& tableNames);
// The same without the car's upkeep tables (odometer, maintenance), which a read-only database of an
// earlier version lacks: it is browsed without them.
[[nodiscard]] bool HasEveryTableToRead(const std::vector<std::string>& tableNames);
[[nodiscard]] bool IsUpkeepTable(std::string_view name);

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
