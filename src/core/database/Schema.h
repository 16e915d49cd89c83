#pragma once
#include <string>
#include <vector>

#include "core/database/SqlEngine.h"

namespace odrik {

// CREATE statements of the trip database (trip.db), with the indices its queries use; each only
// when missing. Text columns hold at most their width of characters, as the records that receive them.
// On a server the same tables carry the server's types and a row-order column where the embedded
// engine's rowid gives the order.
const std::string& TripDatabaseSchemaSql(SqlEngineKind engine);

// What an existing server database (these tables) needs to reach the current schema: the missing
// tables and the recorded version. Run in one transaction, under the schema lock.
std::string ServerSchemaUpgradeSql(const std::vector<std::string>& tableNames);
// The schema version a server database of this program records, and the query that reads it.
int ServerSchemaVersion();
const char* SchemaVersionQuery();

// Table names are compared without regard to case: a server keeps them in lower case.
// True when a database holding these tables is a trip database: a new, empty one, or one with the
// trip table. Any other database belongs to some other program and is left alone.
bool IsTripDatabaseSchema(const std::vector<std::string>& tableNames);
// True when every table of a trip database is there.
bool HasEveryTripTable(const std::vector<std::string>& tableNames);

// The statements that bring a table of an existing trip database (as `createSql`, its CREATE
// statement, says it is) to the current checks; empty when it is up to date. Run in a transaction.
std::string SchemaUpgradeSql(const std::string& table, const std::string& createSql);

// The unique indexes that keep one vehicle per number and per name, one driver per driver ID and
// one device per serial number; one statement each, each only when missing. An existing database
// gets them once its duplicates are merged (UniteDuplicateRecords).
const std::vector<const char*>& UniqueRecordIndexSql();

// CREATE statements of a catalogue database (PID, DTC, BusType), used to build ENGLISH.dat.
const char* CatalogueSchemaSql();

}  // namespace odrik
