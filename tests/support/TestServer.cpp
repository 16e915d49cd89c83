/*
 * Gives tests a place to keep trips, chosen from environment values: a SQLite file or a PostgreSQL
 * schema. ServerSchema makes a schema named from the process ID and a counter, and drops it in its
 * destructor. HomeDatabase maps each home folder to a schema named from a hash of its path,
 * created once per process. CliOn builds the odrik-cli command line for a home folder, and
 * QueryRows flattens query results into text rows. Server failures are reported as non-fatal gtest
 * failures.
 */
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>

#include "core/database/SqlEngine.h"
#include "support/TestSupport.h"

namespace odrik::test {

namespace {

// Each call opens a new connection and runs the whole script on it.
bool RunOnServer(const std::string& server, const std::string& sql) {
    std::string error;
    const auto engine = OpenPostgresEngine(server, error);
    if (!engine) {
        ADD_FAILURE() << "test server: " << error;
        return false;
    }
    if (!engine->RunScript(sql)) {
        ADD_FAILURE() << "test server: " << engine->LastError();
        return false;
    }
    return true;
}

}  // namespace

ServerSchema::ServerSchema() : server_(TestEnv("ODRIK_TEST_PG")) {
    if (server_.empty()) return;
    static std::atomic<int> counter{0};
    // The process ID and the counter keep names apart across parallel test processes and across
    // objects within one process, e.g. "t4242_3".
    schema_ = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    // The drop clears a schema of the same name that is left over. On failure connection_ stays
    // empty, so available() is false.
    if (!RunOnServer(server_, "DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_)) return;
    // The options setting makes unqualified table names resolve inside this schema.
    connection_ = server_ + " options='-c search_path=" + schema_ + "'";
}

ServerSchema::~ServerSchema() {
    // The schema is dropped only when it was made.
    if (!connection_.empty()) RunOnServer(server_, "DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
}

bool ServerSchema::Execute(const std::string& sql) const { return RunOnServer(connection_, sql); }

DatabaseChoice TestDatabase(SqlEngineKind engine, const std::string& dir, const ServerSchema& schema) {
    // With no server named, this connection is empty.
    if (engine == SqlEngineKind::PostgreSQL) return {engine, schema.connection()};
    return {engine, dir + "/trip.db"};
}

SqlEngineKind HomeEngine() {
    return TestEnv("ODRIK_TEST_ENGINE") == "PostgreSQL" ? SqlEngineKind::PostgreSQL : SqlEngineKind::SQLite;
}

DatabaseChoice HomeDatabase(const std::string& home) {
    if (HomeEngine() == SqlEngineKind::SQLite) return {SqlEngineKind::SQLite, home + "/trip.db"};
    const std::string server = TestEnv("ODRIK_TEST_PG");
    if (server.empty()) {
        ADD_FAILURE() << "ODRIK_TEST_ENGINE=PostgreSQL without a test server (ODRIK_TEST_PG)";
        // The connection string points at a socket folder that cannot exist, so opening it fails.
        return {SqlEngineKind::PostgreSQL, "host=/nonexistent"};
    }
    char schema[32];
    // Sixteen hex digits of the path's hash, so the same home always gets the same schema.
    std::snprintf(schema, sizeof schema, "h%016zx", std::hash<std::string>{}(home));
    static std::mutex made;
    // The mutex guards the set, so a schema is created only on its first insertion.
    const std::lock_guard guard(made);
    static std::set<std::string> schemas;
    if (schemas.insert(schema).second) RunOnServer(server, std::string("CREATE SCHEMA IF NOT EXISTS ") + schema);
    return {SqlEngineKind::PostgreSQL, server + " options='-c search_path=" + schema + "'"};
}

std::string CliOn(const std::string& home) {
    std::string command = TestEnv("ODRIK_BIN_DIR") + "/odrik-cli --home '" + home + "'";
    // The home path is in single quotes, and the connection in double quotes because it contains
    // single quotes.
    if (HomeEngine() == SqlEngineKind::PostgreSQL) command += " --database \"" + HomeDatabase(home).connection + "\"";
    return command;
}

std::vector<std::string> QueryRows(const DatabaseChoice& database, const std::string& sql) {
    std::string error;
    const auto engine = database.engine == SqlEngineKind::PostgreSQL
                            ? OpenPostgresEngine(database.connection, error)
                            : OpenSqliteEngine(database.connection, true, error);
    std::vector<std::string> rows;
    if (engine && engine->Run(sql, {}, [&](const SqlCursor& cursor) {
            std::string row;
            for (int column = 0; column < cursor.ColumnCount(); ++column) {
                const char* text = cursor.Text(column);
                // A null column becomes "NULL", e.g. "1|Anna|NULL".
                row += (column > 0 ? "|" : "") + std::string(text ? text : "NULL");
            }
            rows.push_back(std::move(row));
        })) {
        return rows;
    }
    // Rows read before a failure stay ahead of the error row.
    rows.push_back("error: " + (engine ? engine->LastError() : error));
    return rows;
}

}  // namespace odrik::test
