#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/database/CTripDatabase.h"
#include "core/trip/TripRecord.h"
#include "support/TestServer.h"
#include "support/TestSupport.h"

namespace odrik::test {

// A fresh trip database on each engine (a file in a temporary folder, a schema of its own on the
// test server), with every message recorded. The suites run on both engines from the same cases:
// ODRIK_ON_BOTH_ENGINES(Suite).
class TripDatabaseTest : public ::testing::TestWithParam<SqlEngineKind> {
protected:
    TripDatabaseTest() : db(reporter) {}

    void SetUp() override {
        if (GetParam() == SqlEngineKind::PostgreSQL && !server.available())
            GTEST_SKIP() << "no test server (ODRIK_TEST_PG): the test command starts one";
        choice = TestDatabase(GetParam(), dir.path(), server);
        ASSERT_TRUE(db.OpenTripDatabase(choice)) << Said();
    }

    bool OnServer() const { return GetParam() == SqlEngineKind::PostgreSQL; }
    // A statement a test needs in each engine's own terms (a trigger, a read-only session).
    const char* EngineSql(const char* embedded, const char* server) const { return OnServer() ? server : embedded; }

    // Rows of `table` that satisfy `where` (a fixed condition of the test).
    int CountRows(const std::string& table, const std::string& where = "TRUE") {
        int count = -1;
        // A failed query keeps -1, which no count equals.
        static_cast<void>(db.Query(DbConnection::Trip, "SELECT count(*) AS n FROM " + table + " WHERE " + where, {},
                                   [&](const RowReader& row) { count = row.Int("n"); }));
        return count;
    }

    // The messages said so far, one per line, for failure output.
    std::string Said() const {
        std::string text;
        for (const auto& message : reporter.messages) text += message.caption + message.text + "\n";
        return text;
    }

    TempDir dir;
    ServerSchema server;  // outlives the connection below
    DatabaseChoice choice;
    RecordingReporter reporter;
    CTripDatabase db;
};

#define ODRIK_ON_BOTH_ENGINES(suite)                                                         \
    INSTANTIATE_TEST_SUITE_P(                                                                \
        Engines, suite, ::testing::Values(SqlEngineKind::SQLite, SqlEngineKind::PostgreSQL), \
        [](const ::testing::TestParamInfo<SqlEngineKind>& info) { return std::string(EngineName(info.param)); })

// A decoded trip as the decoder and the statistics leave it, with `samples` samples.
inline TripRecord MakeTrip(int32_t dateF, int32_t timeF, const std::string& vin, int samples = 0) {
    TripRecord trip;
    trip.DateF = dateF;
    trip.TimeF = timeF;
    trip.DateE = dateF;
    trip.TimeE = timeF + samples;
    trip.vin = vin;
    trip.Circle = 1.0f;
    trip.protocol = 6;
    trip.im = "012301230123";
    trip.DataFlowList = "0C 0D 10 ";
    trip.SpeedBands3 = 120;
    for (int i = 0; i < samples; ++i) {
        // 0C: two bytes of engine speed, 0D: one byte of speed, 10: two bytes of air flow.
        char flow[20];
        std::snprintf(flow, sizeof flow, "1A %.2X %.2X 01 %.2X ", i & 0xFF, i % 130, (i * 7) & 0xFF);
        trip.samples.push_back({i % 130, 0.0f, flow});
    }
    return trip;
}

}  // namespace odrik::test
