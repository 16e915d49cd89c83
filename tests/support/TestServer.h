#pragma once
#include <string>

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

}  // namespace odrik::test
