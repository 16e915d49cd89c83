#include <gtest/gtest.h>

#include "core/database/RecordMaintenance.h"
#include "core/database/ReportQueries.h"
#include "viewmodels/app/SliderPosition.h"
#include "viewmodels/views/DetailFixture.h"
#include "viewmodels/views/TripSamples.h"
#include "viewmodels/views/TroubleCodeLines.h"

namespace odrik::vm {
namespace {

TEST(SliderPositionTest, LinearRoundedHalvesUpAndClamped) {
    struct Case {
        int x, left, right, minimum, maximum, position;
    };
    const Case cases[] = {
        {10, 10, 110, 0, 100, 0},        // the channel's left end
        {110, 10, 110, 0, 100, 100},     // its right end
        {60, 10, 110, 0, 100, 50},       // the middle
        {15, 10, 20, 0, 1, 1},           // exactly half-way goes up
        {14, 10, 20, 0, 1, 0},           // just below half-way goes down
        {25, 10, 20, 0, 3, 3},           // 3 * 1.5 = 4.5: past the end, kept at the maximum
        {0, 10, 110, 0, 100, 0},         // left of the channel: the minimum
        {500, 10, 110, 5, 35, 35},       // right of it: the maximum
        {12, 10, 20, 100, 103, 101},     // 100 + 0.6: from the minimum up
        {7, 10, 20, -10, 10, -10},       // -6: below the range clamps at the (negative) minimum
        {9, 10, 20, -10, 10, -10},       // -10 + 20 * -0.1 = -12 -> -10
        {11, 10, 20, -10, 10, -8},       // -10 + 2 = -8
        {50, 10, 10, 0, 9, 0},           // a channel without width
        {50, 10, 110, 0, 35999, 14400},  // a 10-hour trip: 0.4 * 35999 = 14399.6
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SliderPositionFromPoint(c.x, c.left, c.right, c.minimum, c.maximum), c.position)
            << c.x << " over " << c.left << ".." << c.right << " for " << c.minimum << ".." << c.maximum;
    }
}

using TripSamplesTest = test::DetailFixture;

TEST_F(TripSamplesTest, SamplesAreReadOncePerRecord) {
    TripRecord trip = Store({0x0D}, {{10}, {20}, {30}});
    ASSERT_TRUE(EnsureTripSamples(program.database(), trip));
    ASSERT_EQ(trip.samples.size(), 3u);
    EXPECT_EQ(trip.samples[2].Flow, "1E ");

    // Gone from the database, still in memory: the second look does not read again.
    ASSERT_EQ(DeleteTrip(program.database(), trip.ID), 1);
    EXPECT_TRUE(EnsureTripSamples(program.database(), trip));
    EXPECT_EQ(trip.samples.size(), 3u);

    // A trip without samples is read once too, and stays empty.
    TripRecord empty = Store({0x0D}, {});
    EXPECT_TRUE(EnsureTripSamples(program.database(), empty));
    EXPECT_TRUE(empty.samplesLoaded);
    EXPECT_TRUE(empty.samples.empty());
    EXPECT_TRUE(home.reporter.messages.empty());
}

using TroubleCodeLinesTest = test::DetailFixture;

TEST_F(TroubleCodeLinesTest, FramesTimesAndCodesUnderTheVehiclesMaker) {
    // 0x11 0x43 is maker-specific: found only under maker 3. 0xC1 0x23 is in no catalogue row.
    const std::vector<DtcFrameRecord> frames = {
        {test::kDay, 3600, "01 43 11 43 ", "C1 23 "},
        {test::kDay, 3661, "01 43 02 ", ""},  // three bytes are no whole codes
        {test::kDay, 3662, "", "0G "},        // no hex text
    };
    TripRecord trip = Store({0x0D}, {{10}}, frames);
    program.vehicles() = {{1, "", "Van", 3}};
    const std::vector<std::string> expected = {"2024-06-12 01:00:00",    "P0143 O2 Sensor Circuit Low Voltage",
                                               "P1143 maker three text", "can't find c123!",
                                               "2024-06-12 01:01:01",    "error data",
                                               "2024-06-12 01:01:02",    "error data"};
    EXPECT_EQ(TroubleCodeLines(program, trip), expected);

    // Under another maker the maker-specific code is unknown; a vehicle no longer listed falls back
    // to the bus type stored with the trip.
    program.vehicles() = {{1, "", "Van", 4}};
    EXPECT_EQ(TroubleCodeLines(program, trip)[2], "can't find 1143!");
    program.vehicles().clear();
    EXPECT_EQ(TroubleCodeLines(program, trip)[2], "P1143 maker three text");

    TripRecord clean = Store({0x0D}, {{10}});
    EXPECT_EQ(TroubleCodeLines(program, clean), std::vector<std::string>{"No error"});

    // Codes that cannot be read are not "No error".
    ASSERT_EQ(program.database().ExecuteStatement("DROP TABLE DtcFrame"), 1);
    EXPECT_EQ(TroubleCodeLines(program, clean), std::vector<std::string>{"The trouble codes could not be read."});
    EXPECT_FALSE(home.reporter.messages.empty()) << "the database's error is said";
}

}  // namespace
}  // namespace odrik::vm
