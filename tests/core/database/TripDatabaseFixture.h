#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/database/CTripDatabase.h"
#include "core/trip/TripRecord.h"
#include "support/TestSupport.h"

namespace odrik::test {

// A fresh trip database in a temporary folder, with every message recorded.
class TripDatabaseTest : public ::testing::Test {
protected:
    TripDatabaseTest() : db(reporter) { EXPECT_TRUE(db.OpenTripDatabase(dir.File("trip.db"))); }

    // Rows of `table` that satisfy `where` (a fixed condition of the test).
    int CountRows(const std::string& table, const std::string& where = "1") {
        int count = -1;
        db.Query(DbConnection::Trip, "SELECT count(*) AS n FROM " + table + " WHERE " + where, {},
                 [&](const RowReader& row) { count = row.Int("n"); });
        return count;
    }

    // The messages said so far, one per line, for failure output.
    std::string Said() const {
        std::string text;
        for (const auto& message : reporter.messages) text += message.caption + message.text + "\n";
        return text;
    }

    TempDir dir;
    RecordingReporter reporter;
    CTripDatabase db;
};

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
