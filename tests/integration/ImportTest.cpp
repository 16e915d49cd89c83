// odrik-cli import: a trip file written by the simulator's independent writer, decoded and stored
// by the program, checked row by row in the trip database.
#include <gtest/gtest.h>

#include "TripFileWriter.h"
#include "core/database/CTripDatabase.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

using sim::FlashImage;
using sim::TripBuilder;

class ImportTest : public testing::Test {
protected:
    void SetUp() override {
        // Thresholds of the worked example: top speed band 40 km/h.
        TripBuilder worked;
        worked.Start({2012, 5, 29, 8, 0, 0}).Thresholds({30, 45, 35, 50, 20, 30, 40});
        worked.Speeds({0, 10, 50, 50, 0}).EngineOffTail(3).End();
        TripBuilder longTrip;  // over two sectors
        longTrip.Start({2012, 5, 29, 9, 0, 0}).Speeds(std::vector<int>(5000, 60)).End();
        TripBuilder diagnosed;
        diagnosed.Start({2012, 5, 30, 23, 59, 50}).NoVin().Speeds(std::vector<int>(12, 20));  // past midnight
        diagnosed.TroubleCodes({sim::TroubleCode("P0143")}, {}).FreezeFrame({0x0C, 0x0D}, sim::EngineState{});
        diagnosed.End();
        FlashImage flash;
        for (const TripBuilder* trip : {&worked, &longTrip, &diagnosed}) flash.AddTrip(*trip);
        std::string error;
        ASSERT_TRUE(flash.WriteTripFile(tripFile, error)) << error;
    }

    CommandRun Import(const std::string& options) {
        return RunCommand(TestEnv("ODRIK_BIN_DIR") + "/odrik-cli --home '" + home.path() + "' import '" + tripFile +
                          "' " + options);
    }

    // The first column of every row the query gives, as texts.
    std::vector<std::string> Column(const std::string& sql) {
        RecordingReporter reporter;
        CTripDatabase db(reporter);
        EXPECT_TRUE(db.OpenTripDatabase(home.File("trip.db")));
        std::vector<std::string> values;
        db.Query(DbConnection::Trip, sql, {}, [&](const RowReader& row) { values.push_back(row.Text("v", 1000)); });
        EXPECT_TRUE(reporter.messages.empty());
        return values;
    }

    TempDir home;
    TempDir files;
    std::string tripFile = files.File("trips.dat");
};

TEST_F(ImportTest, StoresEveryTripWithItsSamplesAndFiguresOnce) {
    const CommandRun dryRun = Import("--vehicle Van --driver Ann --dry-run");
    ASSERT_EQ(dryRun.status, 0) << dryRun.out;
    EXPECT_NE(dryRun.out.find("Dry run"), std::string::npos);
    EXPECT_EQ(Column("SELECT count(*) AS v FROM TripLog"), std::vector<std::string>{"0"});
    EXPECT_EQ(Column("SELECT count(*) AS v FROM Vehicle"), std::vector<std::string>{"0"});

    const CommandRun first = Import("--vehicle Van --driver Ann");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("Saved 3 new trips; 0 were stored before."), std::string::npos) << first.out;
    EXPECT_EQ(Column("SELECT Vehicle || '/' || Driver || ' ' || DateF || ' ' || TimeF || '-' || DateE || ' ' || "
                     "TimeE AS v FROM TripLog ORDER BY ID"),
              (std::vector<std::string>{"Van/Ann 20120529 28800-20120529 28805",
                                        "Van/Ann 20120529 32400-20120529 37400",
                                        "Van/Ann 20120530 86390-20120531 2"}));
    // The worked example: the engine-off tail trimmed, then the figures.
    EXPECT_EQ(Column("SELECT MaxSpeed || ' ' || AvgSpeed || ' ' || IdleTime || ' ' || SpeedOverTime || ' ' || "
                     "AccelerationExtreme || ' ' || DecelerationExtreme || ' ' || AccelerationHard || ' ' || "
                     "DecelerationHard || ' ' || round(Distance * 3600) AS v FROM TripLog WHERE TimeF = 28800"),
              std::vector<std::string>{"50 22 2 2 1 1 0 0 110.0"});
    EXPECT_EQ(Column("SELECT count(*) AS v FROM TripFlow GROUP BY tripID ORDER BY tripID"),
              (std::vector<std::string>{"5", "5000", "12"}));
    EXPECT_EQ(Column("SELECT coalesce(vin, 'none') AS v FROM TripLog ORDER BY ID").back(), "none");
    EXPECT_EQ(Column("SELECT SaveFrame || '|' || coalesce(PendingFrame, 'NULL') AS v FROM DtcFrame"),
              std::vector<std::string>{"01 43 |NULL"});
    EXPECT_EQ(Column("SELECT framelist AS v FROM FreezeFrame"), std::vector<std::string>{"0C 0D "});
    EXPECT_EQ(Column("SELECT Name AS v FROM Vehicle"), std::vector<std::string>{"Van"});
    EXPECT_EQ(Column("SELECT DriverID || '/' || Name AS v FROM Driver"), std::vector<std::string>{"Ann/Ann"});

    // Again, with the names in another case: nothing new is stored, no vehicle or driver added.
    const CommandRun second = Import("--vehicle VAN --driver ann");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_NE(second.out.find("Saved 0 new trips; 3 were stored before."), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("Exist"), std::string::npos);
    EXPECT_EQ(Column("SELECT count(*) AS v FROM TripLog"), std::vector<std::string>{"3"});
    EXPECT_EQ(Column("SELECT count(*) AS v FROM TripFlow"), std::vector<std::string>{"5017"});
    EXPECT_EQ(Column("SELECT count(*) AS v FROM Vehicle"), std::vector<std::string>{"1"});
    EXPECT_EQ(Column("SELECT DISTINCT Vehicle AS v FROM TripLog"), std::vector<std::string>{"Van"});
}

TEST_F(ImportTest, FileWithoutTripsFailsWithTheMessage) {
    const std::string empty = files.File("empty.dat");
    WriteFile(empty, std::string(1024, '\xFF'));
    tripFile = empty;
    const CommandRun run = Import("2>&1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("Data error! No trip found!"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace odrik::test
