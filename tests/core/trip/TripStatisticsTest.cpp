#include <gtest/gtest.h>

#include "TripTestSupport.h"
#include "core/base/TripEncodings.h"
#include "core/trip/TripStatistics.h"

namespace odrik {
namespace {

using test::TripTestCatalogue;
using test::TripTestSettings;

// A trip that logged only the vehicle speed, with these speeds (km/h).
TripRecord SpeedTrip(const std::vector<int32_t>& speeds, float period = 1.0f) {
    TripRecord trip;
    trip.DateF = 20120529;
    trip.TimeF = 8 * 3600;
    trip.Circle = period;
    trip.SpeedBands3 = 40;
    trip.DataFlowList = "0D ";
    trip.pidCount = 1;
    for (int32_t speed : speeds) {
        const uint8_t byte = static_cast<uint8_t>(speed);
        trip.samples.push_back({speed, 0.0f, BytesToHexText(&byte, 1)});
    }
    return trip;
}

TEST(FinishTrip, WorkedExampleOfFiveSamples) {
    TripRecord trip = SpeedTrip({0, 10, 50, 50, 0});
    FinishTrip(trip, TripTestCatalogue(), TripTestSettings());

    EXPECT_FLOAT_EQ(trip.Distance, 110.0f / 3600.0f);
    EXPECT_EQ(trip.MaxSpeed, 50);
    EXPECT_EQ(trip.AvgSpeed, 22);
    EXPECT_EQ(trip.IdleTime, 2);
    EXPECT_EQ(trip.SpeedOverTime, 2);
    EXPECT_EQ(trip.AccelerationExtreme, 1);  // 10 -> 50 km/h: 11 m/s²
    EXPECT_EQ(trip.DecelerationExtreme, 1);  // 50 -> 0 km/h: 13 m/s²
    EXPECT_EQ(trip.AccelerationHard, 0);
    EXPECT_EQ(trip.DecelerationHard, 0);
    EXPECT_EQ(trip.DateE, 20120529);
    EXPECT_EQ(trip.TimeE, 8 * 3600 + 5);
    EXPECT_EQ(trip.Fuel, 0.0f);  // no air flow logged
    EXPECT_EQ(trip.FuelMPG, 0.0f);
    EXPECT_EQ(trip.FuleUsed, 0.0f);
    // The trip says what its events were counted with: later settings must not change their meaning.
    EXPECT_TRUE(trip.countedWith.known);
    EXPECT_EQ(trip.countedWith.accelerationHard, TripTestSettings().accelerationHard);
    EXPECT_EQ(trip.countedWith.brakingExtreme, TripTestSettings().brakingExtreme);
}

TEST(FinishTrip, SpeedChangesCountInOneClassAfterTruncation) {
    struct Case {
        int32_t from, to;
        int accelerationHard, accelerationExtreme, brakingHard, brakingExtreme;
    };
    // Thresholds: hard acceleration 2.942, extreme 4.413, hard braking 3.432, extreme 4.903 m/s².
    const Case cases[] = {
        {0, 40, 0, 1, 0, 0},   // trunc(11.12) = 11
        {0, 10, 0, 0, 0, 0},   // trunc(2.78) = 2
        {0, 11, 1, 0, 0, 0},   // trunc(3.058) = 3
        {0, 16, 1, 0, 0, 0},   // trunc(4.448) = 4: hard, as 4 is not above 4.413
        {30, 17, 0, 0, 0, 0},  // trunc(-3.614) = -3: not above 3.432
        {30, 13, 0, 0, 1, 0},  // trunc(-4.726) = -4
        {30, 12, 0, 0, 0, 1},  // trunc(-5.004) = -5
    };
    for (const Case& c : cases) {
        TripRecord trip = SpeedTrip({c.from, c.to});
        FinishTrip(trip, TripTestCatalogue(), TripTestSettings());
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_EQ(trip.AccelerationHard, c.accelerationHard);
        EXPECT_EQ(trip.AccelerationExtreme, c.accelerationExtreme);
        EXPECT_EQ(trip.DecelerationHard, c.brakingHard);
        EXPECT_EQ(trip.DecelerationExtreme, c.brakingExtreme);
    }
}

TEST(FinishTrip, EndTimeFromFloatPeriodAndSampleCount) {
    struct Case {
        float period;
        size_t samples;
        int32_t dateF, timeF, dateE, timeE;
    };
    const Case cases[] = {
        {0.7f, 10, 20120529, 3600, 20120529, 3606},  // 0.699999988 x 10 = 6.99999988 -> 6 s
        {1.0f, 20, 20121231, 86390, 20130101, 10},   // over midnight and the year's end
        {1.5f, 0, 20120529, 3600, 20120529, 3600},   // no samples: ends at its start
        {1.0f, 3, 20120230, 3600, -1, -1},           // no such day: the end stays as it was
    };
    for (const Case& c : cases) {
        TripRecord trip = SpeedTrip(std::vector<int32_t>(c.samples, 20), c.period);
        trip.DateF = c.dateF;
        trip.TimeF = c.timeF;
        trip.DateE = trip.TimeE = -1;
        FinishTrip(trip, TripTestCatalogue(), TripTestSettings());
        SCOPED_TRACE(testing::Message() << c.period << " s x " << c.samples << " from " << c.dateF);
        EXPECT_EQ(trip.DateE, c.dateE);
        EXPECT_EQ(trip.TimeE, c.timeE);
    }
}

TEST(FinishTrip, FuelFiguresAverageOnlySamplesThatMoveWithAirFlow) {
    TripRecord trip = SpeedTrip({});
    trip.samples = {{36, 10.0f, "24 "},
                    {72, 20.0f, "48 "},
                    {0, 5.0f, "00 "},       // standing: no part in the figures
                    {50, 0.0001f, "32 "}};  // at the floor: no part either
    FinishTrip(trip, TripTestCatalogue(), TripTestSettings());
    // L/100 km: (10 x 33 / 36 + 20 x 33 / 72) / 2; mpg: (36 x 7.107 / 10 + 72 x 7.107 / 20) / 2.
    EXPECT_NEAR(trip.Fuel, 9.16667f, 1e-4);
    EXPECT_NEAR(trip.FuelMPG, 25.5852f, 1e-3);
}

// A trip that logged engine speed then vehicle speed: each sample "rpm*4 (2 bytes) speed".
TripRecord EngineTrip(const std::vector<std::pair<int, int>>& rpmAndSpeed) {
    TripRecord trip = SpeedTrip({});
    trip.DataFlowList = "0C 0D ";
    trip.pidCount = 2;
    for (const auto& [rpm, speed] : rpmAndSpeed) {
        const uint8_t bytes[] = {static_cast<uint8_t>(rpm * 4 >> 8), static_cast<uint8_t>(rpm * 4 & 0xFF),
                                 static_cast<uint8_t>(speed)};
        trip.samples.push_back({speed, 0.0f, BytesToHexText(bytes, 3)});
    }
    return trip;
}

TEST(FinishTrip, EngineOffTailIsTrimmedBeforeTheFigures) {
    TripRecord trip = EngineTrip({{800, 0}, {2000, 40}, {0, 0}, {0, 0}, {0, 0}});
    FinishTrip(trip, TripTestCatalogue(), TripTestSettings());
    ASSERT_EQ(trip.samples.size(), 2u);
    EXPECT_EQ(trip.TimeE, 8 * 3600 + 2);
    EXPECT_EQ(trip.IdleTime, 1);
    EXPECT_EQ(trip.AvgSpeed, 20);
}

TEST(FinishTrip, PidOfNegativeLengthBeforeEngineSpeedTakesNoBytes) {
    // A damaged catalogue row must not move the engine speed out of the sample: every sample would
    // then read as engine off and the whole trip be trimmed away.
    PidCatalogue damaged = TripTestCatalogue();
    for (PidInfo& pid : damaged) {
        if (pid.ID == 0x05) pid.paraNum = -1;
    }
    TripRecord trip = EngineTrip({{800, 0}, {2000, 40}, {0, 0}});
    trip.DataFlowList = "05 0C 0D ";
    trip.pidCount = 3;
    FinishTrip(trip, damaged, TripTestSettings());
    EXPECT_EQ(trip.samples.size(), 2u);
}

TEST(FinishTrip, TripWithEngineOffThroughoutEndsWithoutSamplesAndKeepsItsFigures) {
    TripRecord trip = EngineTrip({{0, 0}, {0, 0}});
    trip.MaxSpeed = 99;  // whatever the record held
    FinishTrip(trip, TripTestCatalogue(), TripTestSettings());
    EXPECT_TRUE(trip.samples.empty());
    EXPECT_EQ(trip.MaxSpeed, 99);
    EXPECT_EQ(trip.DateE, trip.DateF);
    EXPECT_EQ(trip.TimeE, trip.TimeF);
}

TEST(FinishTrip, NoTrimmingWithoutAUsableEngineSpeed) {
    // Engine speed not logged, a PID list that is no HexText, an engine speed without a formula type.
    PidCatalogue noFormula = TripTestCatalogue();
    for (PidInfo& pid : noFormula) {
        if (pid.ID == 0x0C) pid.formula = 4;
    }
    TripRecord notLogged = SpeedTrip({0, 0});
    TripRecord badList = EngineTrip({{0, 0}, {0, 0}});
    badList.DataFlowList = "0C 0";
    TripRecord otherType = EngineTrip({{0, 0}, {0, 0}});

    FinishTrip(notLogged, TripTestCatalogue(), TripTestSettings());
    FinishTrip(badList, TripTestCatalogue(), TripTestSettings());
    FinishTrip(otherType, noFormula, TripTestSettings());
    EXPECT_EQ(notLogged.samples.size(), 2u);
    EXPECT_EQ(badList.samples.size(), 2u);
    EXPECT_EQ(otherType.samples.size(), 2u);
}

}  // namespace
}  // namespace odrik
