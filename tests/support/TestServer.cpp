#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "core/database/SqlEngine.h"
#include "support/TestSupport.h"

namespace odrik::test {

namespace {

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
    schema_ = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    if (!RunOnServer(server_, "DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_)) return;
    connection_ = server_ + " options='-c search_path=" + schema_ + "'";
}

ServerSchema::~ServerSchema() {
    if (!connection_.empty()) RunOnServer(server_, "DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
}

bool ServerSchema::Execute(const std::string& sql) const { return RunOnServer(connection_, sql); }

DatabaseChoice TestDatabase(SqlEngineKind engine, const std::string& dir, const ServerSchema& schema) {
    if (engine == SqlEngineKind::PostgreSQL) return {engine, schema.connection()};
    return {engine, dir + "/trip.db"};
}

}  // namespace odrik::test
