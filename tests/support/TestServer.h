#pragma once
#include <string>
#include <vector>

#include "core/database/DatabaseChoice.h"

namespace odrik::test {

// The engines the storage, query and command tests run on, from the same tables of cases.
inline const char* EngineName(SqlEngineKind engine) {
    return engine == SqlEngineKind::PostgreSQL ? "PostgreSQL" : "SQLite";
}

// A schema of its own on the test server (ODRIK_TEST_PG, the server the test command starts), made
// empty for one test and dropped after it. `connection()` reaches only that schema.
class ServerSchema {
public:
    ServerSchema();
    ~ServerSchema();
    ServerSchema(const ServerSchema&) = delete;
    ServerSchema& operator=(const ServerSchema&) = delete;

    // False when no test server was named (a test program run by hand): such tests are skipped.
    bool available() const { return !connection_.empty(); }
    const std::string& connection() const { return connection_; }
    // Runs one statement as the server's owner (a table of another program, for example).
    bool Execute(const std::string& sql) const;

private:
    std::string server_;
    std::string schema_;
    std::string connection_;
};

// Where a test keeps its trips on `engine`: a file in `dir`, or a fresh server schema.
DatabaseChoice TestDatabase(SqlEngineKind engine, const std::string& dir, const ServerSchema& schema);

// ---- home folders whose trips are on the engine the test run names ----------------------------
// The command-line tests run twice from the same cases: on each home folder's own file, and with
// ODRIK_TEST_ENGINE=PostgreSQL on the test server, where each home folder has a schema of its own
// (made on first use, gone with the throwaway server).

// The engine this run of the tests keeps the home folders' trips on.
SqlEngineKind HomeEngine();
// odrik-cli on the home folder `home`, its trips where HomeEngine() keeps them; arguments follow.
std::string CliOn(const std::string& home);
// The trip database of the home folder `home`.
DatabaseChoice HomeDatabase(const std::string& home);
// Every row `sql` gives on `database`, its columns as texts joined by '|' (NULL for none); one
// "error: ..." row when the statement failed.
std::vector<std::string> QueryRows(const DatabaseChoice& database, const std::string& sql);

}  // namespace odrik::test
