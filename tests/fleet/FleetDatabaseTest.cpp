// The trip database on a server shared by a fleet: the same outputs as on a file, each trip once
// when two PCs store at once, whole trips after a kill, and a PC's file copied to the server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "TripFileWriter.h"
#include "core/database/ActivityRecording.h"
#include "core/database/CTripDatabase.h"
#include "core/database/Schema.h"
#include "support/TestServer.h"
#include "support/TestSupport.h"
#include "support/XlsxReading.h"

namespace odrik::test {
namespace {

class FleetDatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        if (!server.available()) GTEST_SKIP() << "no test server (ODRIK_TEST_PG): the test command starts one";
    }

    void WriteTrips(int trips, int seed) {
        std::string error;
        ASSERT_TRUE(sim::GenerateFlash(trips, seed).WriteTripFile(tripFile, error)) << error;
    }
    // `trips` drives of `samples` seconds each, an hour apart: many trips, quickly decoded.
    void WriteShortTrips(int trips, int samples, const std::string& path) {
        sim::FlashImage flash;
        for (int i = 0; i < trips; ++i) {
            sim::TripBuilder trip;
            std::vector<int> speeds(samples);
            for (int s = 0; s < samples; ++s) speeds[s] = (s * 7 + i) % 120;
            trip.Start({2024, 3, 1 + i / 24, i % 24, 0, 0}).Speeds(speeds).End();
            flash.AddTrip(trip);
        }
        std::string error;
        ASSERT_TRUE(flash.WriteTripFile(path, error)) << error;
    }
    void WriteShortTrips(int trips, int samples) { WriteShortTrips(trips, samples, tripFile); }
    // Empties the server's schema: the next program to connect creates the tables anew.
    void DropTables() {
        ASSERT_TRUE(
            server.Execute("DROP TABLE IF EXISTS TripLog, TripFlow, FreezeFrame, DtcFrame, Vehicle, Driver, "
                           "Device, BusType, ActivityLog, FuelEntry, Odometer, MaintenanceItem, MaintenanceDone, "
                           "SchemaVersion"));
    }

    std::string Cli(const std::string& database) const {
        std::string command = TestEnv("ODRIK_BIN_DIR") + "/odrik-cli --home '" + home.path() + "' ";
        if (!database.empty()) command += "--database \"" + database + "\" ";
        return command;
    }
    CommandRun OnServer(const std::string& arguments) { return RunCommand(Cli(server.connection()) + arguments); }
    CommandRun OnFile(const std::string& arguments) { return RunCommand(Cli("") + arguments); }

    // One number the query gives on the server.
    int64_t ServerCount(const std::string& sql) {
        RecordingReporter reporter;
        CTripDatabase db(reporter);
        EXPECT_TRUE(db.OpenTripDatabase(DatabaseChoice{SqlEngineKind::PostgreSQL, server.connection()}));
        int64_t value = -1;
        EXPECT_TRUE(db.Query(DbConnection::Trip, sql, {}, [&](const RowReader& row) { value = row.Int64("n"); }));
        return value;
    }
    // Trips whose samples are not all there: none, whatever happened to the program storing them.

    ServerSchema server;
    TempDir home;
    TempDir files;
    std::string tripFile = files.File("trips.dat");
};

TEST_F(FleetDatabaseTest, TheSameTripFileGivesTheSameOutputsOnAFileAndOnTheServer) {
    WriteTrips(6, 21);
    for (const std::string& setUp :
         {"import '" + tripFile + "' --vehicle Van --driver Ann",
          std::string("fuel add --vehicle Van --amount 12.5 --bill 40.25 --date 2012-05-29")}) {
        ASSERT_EQ(OnFile(setUp).status, 0);
        ASSERT_EQ(OnServer(setUp).status, 0);
    }
    for (const std::string& command :
         {std::string("trips --from 2000-01-01 --to 2099-12-31 --csv"),
          std::string("summary --from 2000-01-01 --to 2099-12-31 --csv"), std::string("trip show 2 --csv"),
          std::string("trip show 6"), std::string("vehicles list"), std::string("drivers list")}) {
        SCOPED_TRACE(command);
        const CommandRun onFile = OnFile(command);
        const CommandRun onServer = OnServer(command);
        EXPECT_EQ(onFile.status, 0);
        EXPECT_EQ(onServer.status, 0);
        EXPECT_GT(onFile.out.size(), 20u) << onFile.out;
        EXPECT_EQ(onServer.out, onFile.out);
    }
    // Every report in every form: the data rows and the workbook's cells alike; a PDF carries the
    // moment it was made, so the two are held to the same size give or take that.
    const std::string range = " --from 2000-01-01 --to 2099-12-31";
    for (const std::string& report : {"home" + range, "triplog" + range, "diagnostic" + range, "fuel" + range,
                                      std::string("trip 2 --frame 20"), std::string("diagnostic-detail 3")}) {
        SCOPED_TRACE(report);
        const auto write = [&](const std::string& side, const char* form) {
            const std::string path = files.File(side + "." + form);
            const std::string command = "report " + report + " --" + form + " '" + path + "'";
            EXPECT_EQ((side == "server" ? OnServer(command) : OnFile(command)).status, 0);
            return path;
        };
        EXPECT_EQ(ReadFile(write("server", "csv")), ReadFile(write("file", "csv")));
        const auto cells = XlsxCellTexts(write("file", "xlsx"));
        EXPECT_GT(cells.size(), 5u);
        EXPECT_EQ(XlsxCellTexts(write("server", "xlsx")), cells);
        const auto fileSize = static_cast<double>(ReadFile(write("file", "pdf")).size());
        EXPECT_GT(fileSize, 1000);
        EXPECT_NEAR(static_cast<double>(ReadFile(write("server", "pdf")).size()), fileSize, 64);
    }
    const CommandRun info = OnServer("database info");
    ASSERT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("engine\tPostgreSQL\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("schema version\t" + std::to_string(ServerSchemaVersion()) + "\n"), std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("TripLog rows\t6\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("version\tPostgreSQL 1"), std::string::npos) << info.out;
}

// Two PCs import the same logger's trips at the same moment, twenty times over: each trip is on the
// server once, and the two runs' new trips add up to the file's.
TEST_F(FleetDatabaseTest, TwoProcessesStoringTheSameTripsAtOnceStoreEachOnce) {
    constexpr int kTrips = 150;
    constexpr int kRounds = 20;
    WriteShortTrips(kTrips, 30);
    const std::string import = Cli(server.connection()) + "import '" + tripFile + "' --vehicle Van --driver Ann";
    for (int round = 0; round < kRounds; ++round) {
        DropTables();
        const CommandRun both =
            RunCommand("(" + import + "; echo status $?) & (" + import + "; echo status $?) & wait");
        EXPECT_EQ(both.out.find("status 1"), std::string::npos) << both.out;
        EXPECT_EQ(ServerCount("SELECT count(*) AS n FROM TripLog"), kTrips) << "round " << round;
        EXPECT_EQ(ServerCount("SELECT count(DISTINCT (DateF, TimeF, vin)) AS n FROM TripLog"), kTrips);
        EXPECT_EQ(ServerCount("SELECT count(*) AS n FROM Vehicle"), 1) << "one vehicle, not one per PC";
        int newTrips = 0;
        for (size_t at = 0; (at = both.out.find("Saved ", at)) != std::string::npos; ++at) {
            newTrips += std::atoi(both.out.c_str() + at + 6);
        }
        EXPECT_EQ(newTrips, kTrips) << both.out;
    }
}

// An import killed at any moment leaves whole trips only; the next run stores the rest.
TEST_F(FleetDatabaseTest, KilledImportLeavesWholeTripsAndARerunStoresTheRest) {
    constexpr int kTrips = 150;
    WriteShortTrips(kTrips, 300);
    const std::string import = Cli(server.connection()) + "import '" + tripFile + "' --vehicle Van --driver Ann";
    ASSERT_EQ(RunCommand(import).status, 0);  // the sample counts to hold the others to
    const int64_t samples = ServerCount("SELECT count(*) AS n FROM TripFlow");
    DropTables();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", ("exec " + import + " >/dev/null 2>&1").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Killed once some trips are on the server, well before the last.
    int64_t stored = 0;
    for (int wait = 0; wait < 600 && (stored = ServerCount("SELECT count(*) AS n FROM TripLog")) < 10; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the import ended before it was killed";
    stored = ServerCount("SELECT count(*) AS n FROM TripLog");
    EXPECT_GE(stored, 10);
    EXPECT_LT(stored, kTrips);
    EXPECT_EQ(ServerCount("SELECT count(*) AS n FROM TripFlow WHERE tripID NOT IN (SELECT ID FROM TripLog)"), 0);

    const CommandRun rerun = RunCommand(import);
    ASSERT_EQ(rerun.status, 0) << rerun.out;
    EXPECT_NE(rerun.out.find("Saved " + std::to_string(kTrips - stored) + " new trips; " + std::to_string(stored) +
                             " were stored before."),
              std::string::npos)
        << rerun.out;
    EXPECT_EQ(ServerCount("SELECT count(*) AS n FROM TripLog"), kTrips);
    EXPECT_EQ(ServerCount("SELECT count(*) AS n FROM TripFlow"), samples) << "every trip whole";
}

TEST_F(FleetDatabaseTest, CopyOfAHomeMovesEveryTableOnceAndASecondRunAddsNothing) {
    WriteShortTrips(12, 40);
    ASSERT_EQ(OnFile("import '" + tripFile + "' --vehicle Van --driver Ann").status, 0);
    for (int twice = 0; twice < 2; ++twice) {  // the same entry twice: both are kept
        ASSERT_EQ(OnFile("fuel add --vehicle Van --amount 12.5 --bill 40.25 --date 2012-05-29").status, 0);
    }
    ASSERT_EQ(OnFile("devices add 123456789 'Logger 1'").status, 0);
    // The vehicle's upkeep: its number on the server is the server's, found by its name.
    ASSERT_EQ(OnFile("vehicles odometer Van 12000 --date 2024-02-01").status, 0);
    const CommandRun added = OnFile("maintenance add Van 'Oil change' --every-km 15000");
    ASSERT_EQ(added.status, 0) << added.out;
    ASSERT_EQ(OnFile("maintenance done " + added.out.substr(0, added.out.find('\n')) + " --date 2024-03-02").status, 0);
    {
        RecordingReporter reporter;
        CTripDatabase file(reporter);
        ASSERT_TRUE(file.OpenTripDatabase(home.File("trip.db")));
        ASSERT_EQ(InsertActivity(file, ActivityEvent::kDataDownloaded, "123456789", 20120529, 3600), 1);
        ASSERT_EQ(InsertActivity(file, ActivityEvent::kMemoryCleared, "123456789", 20120529, 3700), 1);
    }
    // A trip already on the server is skipped, not stored twice.
    WriteShortTrips(1, 40, files.File("first.dat"));
    ASSERT_EQ(OnServer("import '" + files.File("first.dat") + "' --vehicle Van --driver Ann").status, 0);

    const CommandRun first = OnFile("database copy --to \"" + server.connection() + "\"");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("Copied 11 trips; 1 were on the server already."), std::string::npos) << first.out;
    EXPECT_NE(first.out.find(
                  "Records added: 0 vehicles, 0 drivers, 1 devices, 0 bus types, 2 fuel entries, 2 activity rows."),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("Upkeep added: 1 odometer readings, 1 maintenance items, 2 times done."),
              std::string::npos)
        << first.out;
    for (const char* table : {"TripLog", "TripFlow", "FreezeFrame", "DtcFrame", "Vehicle", "Driver", "Device",
                              "FuelEntry", "ActivityLog", "Odometer", "MaintenanceItem", "MaintenanceDone"}) {
        SCOPED_TRACE(table);
        const std::string line = std::string(table) + " rows\t";
        const CommandRun fileInfo = OnFile("database info");
        const CommandRun serverInfo = OnServer("database info");
        const auto count = [&](const std::string& out) {
            return out.substr(out.find(line), out.find('\n', out.find(line)) - out.find(line));
        };
        EXPECT_EQ(count(serverInfo.out), count(fileInfo.out));
    }
    const CommandRun second = OnFile("database copy --to \"" + server.connection() + "\"");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_NE(second.out.find("Copied 0 trips; 12 were on the server already."), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("Records added: 0 vehicles, 0 drivers, 0 devices, 0 bus types, 0 fuel entries, 0 "
                              "activity rows."),
              std::string::npos)
        << second.out;
    EXPECT_NE(second.out.find("Upkeep added: 0 odometer readings, 0 maintenance items, 0 times done."),
              std::string::npos)
        << second.out;
}

TEST_F(FleetDatabaseTest, PasswordsAndUnreachableServersAreRefusedWithTheReason) {
    for (const std::string& connection :
         {server.connection() + " password=secret", std::string("postgresql://odrik:secret@db.example/odrik")}) {
        const CommandRun run = RunCommand(Cli(connection) + "trips 2>&1");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find("~/.pgpass"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("secret"), std::string::npos) << "never repeated";
    }
    WriteFile(home.File("Odrik.ini"), "[Database]\nEngine=PostgreSQL\nConnection=dbname=odrik password=secret\n");
    const CommandRun fromIni = OnFile("trips 2>&1");
    EXPECT_EQ(fromIni.status, 1);
    EXPECT_NE(fromIni.out.find("~/.pgpass"), std::string::npos) << fromIni.out;

    const CommandRun unreachable =
        RunCommand(Cli("host=" + files.File("no-server") + " dbname=odrik connect_timeout=5") + "trips 2>&1");
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_NE(unreachable.out.find(files.File("no-server")), std::string::npos) << unreachable.out;
    EXPECT_NE(unreachable.out.find("No such file or directory"), std::string::npos) << unreachable.out;
}

}  // namespace
}  // namespace odrik::test
