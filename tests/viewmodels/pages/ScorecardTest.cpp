#include <gtest/gtest.h>

#include "core/app/IniFile.h"
#include "core/database/TripStorage.h"
#include "core/session/ProgramContext.h"
#include "support/TestServer.h"
#include "support/TestSupport.h"
#include "viewmodels/pages/ScorecardModel.h"

namespace odrik::vm {
namespace {

using test::EngineName;

constexpr EventThresholds kDefaults{0.30f, 0.450f, 0.350f, 0.50f, true};

// The scorecard over a fresh trip database on each engine, with trips whose figures are set by hand.
class ScorecardTest : public ::testing::TestWithParam<SqlEngineKind> {
protected:
    void SetUp() override {
        if (GetParam() == SqlEngineKind::PostgreSQL && !server.available())
            GTEST_SKIP() << "no test server (ODRIK_TEST_PG): the test command starts one";
        program = std::make_unique<ProgramContext>(HomeFolder{dir.path()}, reporter,
                                                   GetParam() == SqlEngineKind::PostgreSQL ? server.connection() : "");
        program->Start();
        reporter.messages.clear();
    }

    struct Trip {
        std::string driver;
        std::string vehicle;
        int32_t dateF, timeF, dateE, timeE;
        float km;
        int hardBraking, extremeBraking, hardAcceleration, extremeAcceleration, idle, topBand;
        float fuel, mpg;
        EventThresholds countedWith = kDefaults;
    };
    void Store(const Trip& t) {
        TripRecord trip;
        trip.Driver = t.driver;
        trip.Vehicle = t.vehicle;
        trip.DateF = t.dateF;
        trip.TimeF = t.timeF;
        trip.DateE = t.dateE;
        trip.TimeE = t.timeE;
        trip.vin = "1HGCM82633A00" + std::to_string(4000 + stored_++);
        trip.Circle = 1.0f;
        trip.Distance = t.km;
        trip.DecelerationHard = t.hardBraking;
        trip.DecelerationExtreme = t.extremeBraking;
        trip.AccelerationHard = t.hardAcceleration;
        trip.AccelerationExtreme = t.extremeAcceleration;
        trip.IdleTime = t.idle;
        trip.SpeedOverTime = t.topBand;
        trip.Fuel = t.fuel;
        trip.FuelMPG = t.mpg;
        trip.countedWith = t.countedWith;
        ASSERT_TRUE(StoreTrip(program->database(), trip));
    }

    // Ann: 100 km in 2 h (one trip over midnight), per 100 km 4 hard and 1 extreme braking, 4 hard
    // and 1 extreme accelerations, 5 % idle and 5 % in the top band, counted with two hard-braking
    // thresholds: 100 - (8 + 5 + 4 + 3) - 2.5 - 5 = 72.5, a C.
    // Bob: 9.5 km, under the minimum distance. Cy: 10 extreme brakings in 20 km, clamped to 0.
    // Dee: no events at all. Eve: a trip of no distance and no time, stored before thresholds were kept.
    void StoreFleet() {
        EventThresholds harder = kDefaults;
        harder.brakingHard = 0.40f;
        Store({"Ann", "Van", 20240304, 8 * 3600, 20240304, 9 * 3600, 60.0f, 3, 1, 2, 0, 360, 180, 7.5f, 30.0f});
        Store(
            {"Ann", "Van", 20240305, 23 * 3600 + 1800, 20240306, 1800, 40.0f, 1, 0, 2, 1, 0, 180, 8.5f, 28.0f, harder});
        Store({"Bob", "Pickup", 20240310, 3600, 20240310, 4200, 9.5f, 1, 0, 0, 0, 60, 0, 0.0f, 0.0f});
        Store({"Cy", "Pickup", 20240311, 3600, 20240311, 5400, 20.0f, 0, 10, 0, 0, 0, 0, 6.0f, 39.2f});
        Store({"Dee", "Van", 20240312, 3600, 20240312, 6600, 50.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f});
        Store({"Eve", "Van", 20240313, 3600, 20240313, 3600, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, EventThresholds{}});
    }

    std::unique_ptr<ScorecardModel> Searched(ScorecardBy by = ScorecardBy::Driver) {
        auto page = std::make_unique<ScorecardModel>(*program, DateRange{20240301, 20240331});
        page->SetBy(by);
        EXPECT_TRUE(page->Search());
        return page;
    }

    test::TempDir dir;
    test::ServerSchema server;
    test::RecordingReporter reporter;
    std::unique_ptr<ProgramContext> program;
    int stored_ = 0;
};

TEST_P(ScorecardTest, HandComputedRowsRankedInBothUnitSystems) {
    StoreFleet();
    auto page = Searched();
    using Row = std::vector<std::string>;
    const std::vector<Row> metric = {
        {"Dee", "1", "50.0", "00:50:00", "0.00", "0.00", "0.00", "0.00", "0.0", "0.0", "NA", "100", "A"},
        {"Ann", "2", "100.0", "02:00:00", "4.00", "1.00", "4.00", "1.00", "5.0", "5.0", "8L/100KM", "73", "C"},
        {"Cy", "1", "20.0", "00:30:00", "0.00", "50.00", "0.00", "0.00", "0.0", "0.0", "6L/100KM", "0", "G"},
        {"Bob", "1", "9.5", "00:10:00", "10.53", "0.00", "0.00", "0.00", "10.0", "0.0", "NA", "NA", "NA"},
        {"Eve", "1", "0.0", "00:00:00", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA"},
    };
    EXPECT_EQ(page->table().rows, metric);
    EXPECT_EQ(OneLine(page->table().columns[4].heading), "Hard Braking /100 km");

    // Miles: the same score, distances and rates per 100 miles.
    program->settings().Metric = 0;
    page->ShowUnits();
    const std::vector<Row> imperial = {
        {"Dee", "1", "31.1", "00:50:00", "0.00", "0.00", "0.00", "0.00", "0.0", "0.0", "NA", "100", "A"},
        {"Ann", "2", "62.1", "02:00:00", "6.44", "1.61", "6.44", "1.61", "5.0", "5.0", "29MPG", "73", "C"},
        {"Cy", "1", "12.4", "00:30:00", "0.00", "80.47", "0.00", "0.00", "0.0", "0.0", "39.2MPG", "0", "G"},
        {"Bob", "1", "5.9", "00:10:00", "16.94", "0.00", "0.00", "0.00", "10.0", "0.0", "NA", "NA", "NA"},
        {"Eve", "1", "0.0", "00:00:00", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA"},
    };
    EXPECT_EQ(page->table().rows, imperial);
    EXPECT_EQ(OneLine(page->table().columns[2].heading), "Distance (miles)");

    // The thresholds of the trips listed, a range where they differ, and the trips that do not say.
    EXPECT_EQ(page->ThresholdsText(),
              "Counted with: hard braking 0.35-0.4 g (3.43-3.92 m/s\u00b2), extreme braking 0.5 g (4.90 m/s\u00b2), "
              "hard acceleration 0.3 g (2.94 m/s\u00b2), extreme acceleration 0.45 g (4.41 m/s\u00b2). "
              "Trips stored before their thresholds were kept: 1.");
    EXPECT_NE(page->WeightsText().find("hard braking x 2 + extreme braking x 5 + hard acceleration x 1 + extreme "
                                       "acceleration x 3, each per 100 km) - idle share x 0.5 - top band share x 1"),
              std::string::npos)
        << page->WeightsText();
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_P(ScorecardTest, ByVehicleAndTheWeightsOfTheConfiguration) {
    StoreFleet();
    // Van: Ann's, Dee's and Eve's trips: 150 km in 2 h 50 min, per 100 km 2 x 2.67 + 5 x 0.67 + 2.67 +
    // 3 x 0.67 = 13.33; idle and top band 360 s of 10200 s each (3.53 %): 100 - 13.33 - 1.76 - 3.53 = 81.37, a B.
    auto byVehicle = Searched(ScorecardBy::Vehicle);
    ASSERT_EQ(byVehicle->table().rows.size(), 2u);
    EXPECT_EQ(byVehicle->table().rows[0],
              (std::vector<std::string>{"Van", "4", "150.0", "02:50:00", "2.67", "0.67", "2.67", "0.67", "3.5", "3.5",
                                        "4L/100KM", "81", "B"}));
    EXPECT_EQ(byVehicle->table().rows[1][0], "Pickup");

    // Weights and the minimum distance from Odrik.ini: Bob's 9.5 km now get a score,
    // 100 - 4 x 10.53 - 0 x 10 = 57.89, an E.
    const IniFile ini(program->home().ConfigPath());
    ASSERT_TRUE(ini.WriteText("Scorecard", "MinDistance", "5"));
    ASSERT_TRUE(ini.WriteText("Scorecard", "HardBraking", "4"));
    ASSERT_TRUE(ini.WriteText("Scorecard", "Idle", "0"));
    auto weighted = Searched();
    const auto& rows = weighted->table().rows;
    const auto bob = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row[0] == "Bob"; });
    ASSERT_NE(bob, rows.end());
    EXPECT_EQ((std::vector<std::string>{(*bob)[11], (*bob)[12]}), (std::vector<std::string>{"58", "E"}));
}

TEST_P(ScorecardTest, TrendOfTheLastTwelveMonths) {
    StoreFleet();
    Store({"Ann", "Van", 20230410, 3600, 20230410, 7200, 50.0f, 0, 0, 0, 0, 0, 0, 7.0f, 33.0f});  // 11 months back
    Store({"Ann", "Van", 20230331, 3600, 20230331, 7200, 50.0f, 9, 9, 9, 9, 0, 0, 7.0f, 33.0f});  // too early
    auto page = Searched(ScorecardBy::Vehicle);
    const auto trend = page->Trend(0);  // the Van
    ASSERT_TRUE(trend);
    ASSERT_EQ(trend->months.size(), 12u);
    EXPECT_EQ(trend->months.front().month, "2023-04");
    EXPECT_EQ(trend->months.back().month, "2024-03");
    EXPECT_EQ(trend->months.front().score, 100.0);
    EXPECT_EQ(trend->months.front().events, 0.0);
    EXPECT_EQ(trend->months.front().fuel, 7.0);
    EXPECT_FALSE(trend->months[1].score);  // no trips that month
    EXPECT_FALSE(trend->months[1].events);
    EXPECT_EQ(trend->months.back().score, 81.0);
    EXPECT_NEAR(*trend->months.back().events, 1000.0 / 150.0, 1e-9);
    EXPECT_FALSE(trend->fuelName.empty());
    // A driver's trend has no fuel series; a row that is not there has no trend.
    auto byDriver = Searched();
    EXPECT_TRUE(byDriver->Trend(0)->fuelName.empty());
    EXPECT_FALSE(byDriver->Trend(99));
}

INSTANTIATE_TEST_SUITE_P(Engines, ScorecardTest, ::testing::Values(SqlEngineKind::SQLite, SqlEngineKind::PostgreSQL),
                         [](const ::testing::TestParamInfo<SqlEngineKind>& info) {
                             return std::string(EngineName(info.param));
                         });

}  // namespace
}  // namespace odrik::vm
