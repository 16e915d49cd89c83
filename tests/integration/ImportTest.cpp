// odrik-cli import: a trip file written by the simulator's independent writer, decoded and stored
// by the program, checked row by row in the trip database.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "TripFileWriter.h"
#include "core/database/CTripDatabase.h"
#include "support/TestServer.h"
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
        return RunCommand(CliOn(home.path()) + " import '" + tripFile + "' " + options);
    }

    // The first column of every row the query gives, as texts.
    std::vector<std::string> Column(const std::string& sql, const TempDir* inHome = nullptr) {
        RecordingReporter reporter;
        CTripDatabase db(reporter);
        EXPECT_TRUE(db.OpenTripDatabase(HomeDatabase((inHome ? *inHome : home).path())));
        std::vector<std::string> values;
        EXPECT_TRUE(db.Query(DbConnection::Trip, sql, {},
                             [&](const RowReader& row) { values.push_back(row.Text("v", 1000)); }));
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
                                        "Van/Ann 20120529 32400-20120529 37400", "Van/Ann 20120530 86390-20120531 2"}));
    // The worked example: the engine-off tail trimmed, then the figures.
    EXPECT_EQ(
        Column(
            "SELECT MaxSpeed || ' ' || AvgSpeed || ' ' || IdleTime || ' ' || SpeedOverTime || ' ' || "
            "AccelerationExtreme || ' ' || DecelerationExtreme || ' ' || AccelerationHard || ' ' || "
            "DecelerationHard || ' ' || CAST(round(Distance * 3600) AS INTEGER) AS v FROM TripLog WHERE TimeF = 28800"),
        std::vector<std::string>{"50 22 2 2 1 1 0 0 110"});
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

// Two imports of one file into one home at once: each trip is stored once, whichever run gets to it
// first, and the two runs' counts add up to the file's trips. Repeated, as the overlap varies.
TEST_F(ImportTest, TwoImportsAtOnceStoreEachTripOnce) {
    constexpr int kTrips = 40;
    std::string error;
    ASSERT_TRUE(sim::GenerateFlash(kTrips, 11).WriteTripFile(tripFile, error)) << error;
    for (int round = 0; round < 3; ++round) {
        TempDir shared;
        const std::string one = CliOn(shared.path()) + " import '" + tripFile + "' --vehicle Van --driver Ann";
        const std::string& two = one;
        std::string command = "(";
        command.append(one).append("; echo status $?) & (").append(two).append("; echo status $?) & wait");
        const CommandRun both = RunCommand(command);
        EXPECT_EQ(both.out.find("status 1"), std::string::npos) << both.out;

        RecordingReporter reporter;
        CTripDatabase check(reporter);
        ASSERT_TRUE(check.OpenTripDatabase(HomeDatabase(shared.path())));
        int rows = 0, distinct = 0, newTrips = 0;
        ASSERT_TRUE(
            check.Query(DbConnection::Trip,
                        "SELECT count(*) AS n, count(DISTINCT DateF || ' ' || TimeF || ' ' || coalesce(vin, '')) AS d "
                        "FROM TripLog",
                        {}, [&](const RowReader& row) {
                            rows = row.Int("n");
                            distinct = row.Int("d");
                        }));
        EXPECT_EQ(rows, kTrips) << both.out;
        EXPECT_EQ(distinct, kTrips);
        for (size_t at = 0; (at = both.out.find("Saved ", at)) != std::string::npos; ++at) {
            newTrips += std::atoi(both.out.c_str() + at + 6);
        }
        EXPECT_EQ(newTrips, kTrips) << both.out;
    }
}

// A name longer than a name field is stored cut, and found again cut: three imports make one
// vehicle and one driver, and the trips are found under the name as typed. An empty name makes none.
TEST_F(ImportTest, LongNamesMakeOneRecordAndFindTheirTrips) {
    const std::string vehicle(60, 'V');
    const std::string driver = std::string(30, 'D') + std::string(30, 'd');
    const std::string names = "--vehicle " + vehicle + " --driver " + driver;
    for (int run = 0; run < 3; ++run) {
        const CommandRun import = Import(names);
        ASSERT_EQ(import.status, 0) << import.out;
    }
    EXPECT_EQ(Column("SELECT Name AS v FROM Vehicle"), std::vector<std::string>{std::string(49, 'V')});
    EXPECT_EQ(Column("SELECT length(DriverID) || ' ' || Name AS v FROM Driver"),
              std::vector<std::string>{"23 " + driver.substr(0, 49)});
    EXPECT_EQ(Column("SELECT count(*) AS v FROM TripLog WHERE Vehicle = '" + std::string(49, 'V') + "'"),
              std::vector<std::string>{"3"});
    const CommandRun found =
        RunCommand(CliOn(home.path()) + " trips --csv --vehicle " + vehicle + " --driver " + driver);
    ASSERT_EQ(found.status, 0);
    EXPECT_EQ(std::count(found.out.begin(), found.out.end(), '\n'), 4) << found.out;  // headings and 3 trips

    // Another driver whose name begins alike gets a driver ID of its own; deleting one driver
    // deletes that driver and its trips only.
    const std::string other = std::string(30, 'D') + std::string(30, 'x');
    const std::string otherFile = files.File("other.dat");
    std::string error;
    ASSERT_TRUE(sim::GenerateFlash(2, 4).WriteTripFile(otherFile, error)) << error;
    const std::string cli = CliOn(home.path()) + " ";
    ASSERT_EQ(RunCommand(cli + "import '" + otherFile + "' --driver " + other).status, 0);
    const auto ids = Column("SELECT DriverID AS v FROM Driver ORDER BY Name");  // the first driver's name sorts first
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    ASSERT_EQ(RunCommand(cli + "--yes drivers delete '" + ids[1] + "'").status, 0);
    EXPECT_EQ(Column("SELECT DriverID AS v FROM Driver"), std::vector<std::string>{ids[0]});
    EXPECT_EQ(Column("SELECT count(*) AS v FROM TripLog"), std::vector<std::string>{"3"});

    TempDir fresh;
    ASSERT_EQ(RunCommand(CliOn(fresh.path()) + " import '" + otherFile + "' --vehicle '' --driver ''").status, 0);
    EXPECT_EQ(Column("SELECT (SELECT count(*) FROM Vehicle) + (SELECT count(*) FROM Driver) AS v", &fresh),
              std::vector<std::string>{"0"});
    EXPECT_EQ(Column("SELECT count(*) AS v FROM TripLog", &fresh), std::vector<std::string>{"2"});
}

// Anything but a regular file is refused at once: a FIFO would block the open, /dev/zero never end.
TEST_F(ImportTest, WhatIsNoRegularFileIsRefusedAtOnce) {
    const std::string fifo = files.File("pipe.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), files.path()}) {
        SCOPED_TRACE(path);
        tripFile = path;
        const CommandRun run =
            RunCommand("timeout 20 " + CliOn(home.path()) + " import '" + path + "' --vehicle Van 2>&1");
        EXPECT_EQ(run.status, 1) << run.out;  // timeout's 124 when it hung
        EXPECT_NE(run.out.find("Not a trip file: " + path + " is not a regular file."), std::string::npos) << run.out;
    }
}

// A trip file cut inside its last trip: the whole trips are stored, the cut one is reported, and the
// run fails as an incomplete download does.
TEST_F(ImportTest, CutOffFileStoresTheWholeTripsAndSaysWhatIsMissing) {
    // Cut 1 KiB into the second sector of the long second trip, so the file ends inside it.
    const std::string whole = ReadFile(tripFile);
    const size_t longTrip = whole.find("ODREC", 1);
    ASSERT_LT(longTrip + 65536 + 1024, whole.find("ODREC", longTrip + 1));
    WriteFile(tripFile, whole.substr(0, longTrip + 65536 + 1024));
    const CommandRun run = Import("--vehicle Van 2>&1");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("The trip file ends inside a trip: 1 incomplete trip(s) at its end could not be read."),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Saved 1 new trips"), std::string::npos) << run.out;
    EXPECT_EQ(Column("SELECT TimeF AS v FROM TripLog"), std::vector<std::string>{"28800"});
}

// A trip file missing the second sector of a trip: what arrived of the trip is stored, marked and
// told, and the run exits 1; the complete file later replaces it under its vehicle, and says so.
TEST_F(ImportTest, TripCutByAMissingSectorIsToldMarkedAndCompletedLater) {
    const std::string whole = ReadFile(tripFile);
    const size_t longTrip = whole.find("ODREC", 1);
    const size_t nextTrip = whole.find("ODREC", longTrip + 1);
    ASSERT_LT(longTrip + 65536, nextTrip);
    const std::string cutFile = files.File("cut.dat");
    WriteFile(cutFile, whole.substr(0, longTrip + 65536) + whole.substr(nextTrip));
    const std::string cli = CliOn(home.path()) + " import ";

    const CommandRun cut = RunCommand(cli + "'" + cutFile + "' --vehicle Van --driver Ann 2>&1");
    EXPECT_EQ(cut.status, 1) << cut.out;
    EXPECT_NE(cut.out.find("Trip 2 of 2012-05-29 09:00:00 is incomplete: its continuation was not found;"),
              std::string::npos)
        << cut.out;
    EXPECT_NE(cut.out.find("Saved 3 new trips"), std::string::npos) << cut.out;
    EXPECT_EQ(Column("SELECT TimeF AS v FROM TripLog WHERE Incomplete = 1"), std::vector<std::string>{"32400"});
    const std::vector<std::string> cutSamples =
        Column("SELECT count(*) AS v FROM TripFlow WHERE tripID = (SELECT ID FROM TripLog WHERE TimeF = 32400)");
    ASSERT_EQ(cutSamples.size(), 1u);
    EXPECT_LT(std::stoi(cutSamples[0]), 5000);
    EXPECT_NE(cut.out.find(cutSamples[0] + " samples stored."), std::string::npos) << cut.out;

    const CommandRun complete = Import("--driver Bob 2>&1");
    EXPECT_EQ(complete.status, 0) << complete.out;
    EXPECT_NE(complete.out.find("1 trips stored incomplete before were completed."), std::string::npos) << complete.out;
    EXPECT_EQ(Column("SELECT count(*) AS v FROM TripLog WHERE Incomplete = 1"), std::vector<std::string>{"0"});
    EXPECT_EQ(Column("SELECT Vehicle || '/' || Driver AS v FROM TripLog WHERE TimeF = 32400"),
              std::vector<std::string>{"Van/Bob"});
    EXPECT_EQ(Column("SELECT count(*) AS v FROM TripFlow WHERE tripID = (SELECT ID FROM TripLog WHERE TimeF = "
                     "32400)"),
              std::vector<std::string>{"5000"});
    EXPECT_EQ(Column("SELECT count(*) AS v FROM TripLog"), std::vector<std::string>{"3"});
}

// Imports at once that name the same new vehicle and driver make one of each, round after round.
TEST_F(ImportTest, ImportsAtOnceNamingANewVehicleMakeOneRecord) {
    std::string error;
    ASSERT_TRUE(sim::GenerateFlash(1, 3).WriteTripFile(tripFile, error)) << error;
    for (int round = 0; round < 20; ++round) {
        TempDir shared;
        const std::string import = CliOn(shared.path()) + " import '" + tripFile +
                                   "' --vehicle Van --driver Ann >/dev/null 2>&1; echo status $?";
        const CommandRun both = RunCommand("(" + import + ") & (" + import + ") & wait");
        EXPECT_EQ(both.out, "status 0\nstatus 0\n") << "round " << round;
        EXPECT_EQ(Column("SELECT count(*) || ' ' || count(DISTINCT ID) AS v FROM Vehicle", &shared),
                  std::vector<std::string>{"1 1"})
            << "round " << round;
        EXPECT_EQ(Column("SELECT count(*) AS v FROM Driver", &shared), std::vector<std::string>{"1"});
    }
}

// A trip whose header announces more PIDs than a trip holds, between two good ones: the good ones
// are stored, the refused one is told, and the run fails as for a cut file.
TEST_F(ImportTest, TripAnnouncingTooManyPidsIsToldAndFailsTheRun) {
    std::vector<uint8_t> pids(150);
    for (size_t i = 0; i < pids.size(); ++i) pids[i] = static_cast<uint8_t>(i + 1);
    FlashImage flash;
    flash.AddTrip(TripBuilder().Start({2012, 5, 29, 8, 0, 0}).Speeds({0, 10, 20}).End());
    flash.AddTrip(TripBuilder().Start({2012, 5, 29, 9, 0, 0}).Pids(pids).End());
    flash.AddTrip(TripBuilder().Start({2012, 5, 29, 10, 0, 0}).Speeds({0, 10, 20}).End());
    std::string error;
    ASSERT_TRUE(flash.WriteTripFile(tripFile, error)) << error;
    const CommandRun run = Import("--vehicle Van 2>&1");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("1 trip(s) could not be read: a trip announces 150 parameters; at most 100 are read."),
              std::string::npos)
        << run.out;
    EXPECT_EQ(Column("SELECT TimeF AS v FROM TripLog ORDER BY ID"), (std::vector<std::string>{"28800", "36000"}));
}

// A vehicle that cannot be created (the database locked by another program for longer than the
// busy time-out) is reported; no trip is stored under a name that has no record.
TEST_F(ImportTest, VehicleThatCannotBeCreatedStoresNothing) {
    if (HomeEngine() == SqlEngineKind::PostgreSQL) GTEST_SKIP() << "the embedded engine's file lock";
    ASSERT_EQ(Import("--driver Ann").status, 0);  // the database exists
    RecordingReporter reporter;
    CTripDatabase blocker(reporter);
    ASSERT_TRUE(blocker.OpenTripDatabase(HomeDatabase(home.path())));
    CommandRun run;
    EXPECT_FALSE(blocker.InTransaction([&] {
        EXPECT_EQ(blocker.ExecuteStatement("DELETE FROM FuelEntry"), 1);  // holds the write lock
        run = Import("--vehicle Truck 2>&1");
        return false;
    }));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("the vehicle \"Truck\" could not be created; nothing was stored"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("database is locked: " + home.File("trip.db")), std::string::npos) << run.out;
    EXPECT_EQ(Column("SELECT count(*) AS v FROM Vehicle"), std::vector<std::string>{"0"});
    EXPECT_EQ(Column("SELECT count(*) AS v FROM TripLog WHERE Vehicle IS NOT NULL"), std::vector<std::string>{"0"});
}

// Another program's SQLite file where the trip database belongs is left as it is.
TEST_F(ImportTest, ForeignDatabaseIsLeftByteForByte) {
    if (HomeEngine() == SqlEngineKind::PostgreSQL)
        GTEST_SKIP() << "a file; another program's server schema is a core test";
    const std::string path = home.File("trip.db");
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(handle, "CREATE TABLE photos (name TEXT); INSERT INTO photos VALUES ('a.jpg');", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(handle);
    }
    const std::string before = ReadFile(path);
    const std::string cli = CliOn(home.path()) + " ";
    const CommandRun trips = RunCommand(cli + "trips 2>&1");
    EXPECT_EQ(trips.status, 1);
    EXPECT_NE(trips.out.find("not an ODRIK trip database; it was left unchanged: " + path), std::string::npos)
        << trips.out;
    EXPECT_EQ(RunCommand(cli + "vehicles list").status, 1);
    EXPECT_EQ(RunCommand(cli + "drivers list").status, 1);
    EXPECT_EQ(Import("--vehicle Van").status, 1);
    EXPECT_EQ(ReadFile(path), before);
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
