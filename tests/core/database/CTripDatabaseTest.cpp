#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "TripDatabaseFixture.h"
#include "core/base/TripEncodings.h"
#include "core/database/CTripDatabase.h"
#include "core/database/CatalogueLoading.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/ReportQueries.h"
#include "core/database/Schema.h"
#include "core/database/TripStorage.h"
#include "support/ReadOnlyFolder.h"

namespace odrik::test {
namespace {

using CTripDatabaseTest = TripDatabaseTest;

TEST_F(CTripDatabaseTest, NameWithASingleQuoteIsStoredFoundAndDeleted) {
    TripRecord trip = MakeTrip(20120529, 100, "", 1);
    trip.Vehicle = "Shop's van";
    ASSERT_TRUE(StoreTrip(db, trip));
    std::vector<TripRecord> trips;
    QueryTrips(db, trips, "Shop's van", "", "", 20120529, 20120529);
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].Vehicle, "Shop's van");
    EXPECT_EQ(DeleteVehicleTrips(db, "Shop's van"), 1);
    QueryTrips(db, trips, "", "", "", 20120529, 20120529);
    EXPECT_TRUE(trips.empty());
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

TEST_F(CTripDatabaseTest, NullColumnsReadAsZeroAndEmptyText) {
    ASSERT_EQ(db.ExecuteStatement("INSERT INTO TripLog (DateF) VALUES (20120529)"), 1);
    std::vector<TripRecord> trips;
    QueryTrips(db, trips, "", "", "", 20120529, 20120529);
    ASSERT_EQ(trips.size(), 1u);
    const TripRecord& trip = trips[0];
    EXPECT_GT(trip.ID, 0);
    EXPECT_EQ(trip.TimeF, 0);
    EXPECT_EQ(trip.MaxSpeed, 0);
    EXPECT_EQ(trip.Fuel, 0.0f);
    EXPECT_EQ(trip.Circle, 0.0f);
    EXPECT_EQ(trip.vin, "");
    EXPECT_EQ(trip.Vehicle, "");
    EXPECT_EQ(trip.DataFlowList, "");
}

TEST_F(CTripDatabaseTest, TextLongerThanItsFieldIsReadCut) {
    // Another tool may have written the row without the length checks of this program.
    ASSERT_EQ(db.ExecuteStatement("PRAGMA ignore_check_constraints = 1"), 1);
    const std::string longName(60, 'n');
    ASSERT_EQ(InsertDriver(db, "D1", longName), 1);
    DriverList drivers;
    LoadDrivers(db, drivers);
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(drivers[0].Name, std::string(49, 'n'));
}

// Writes a database with `sql` through SQLite directly, as another program (or an earlier version) would.
void WriteDatabase(const std::string& path, const std::string& sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
    sqlite3_close(handle);
}

// A database is the program's only when its tables are the program's: anything else is refused
// before a byte of it changes (no journal file either).
TEST(CTripDatabaseOpen, AnotherProgramsDatabaseIsRefusedAndLeftByteForByte) {
    const std::pair<const char*, std::string> databases[] = {
        {"tables of its own", "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me');"},
        {"views only", "CREATE VIEW TripView AS SELECT 1 AS one; CREATE VIEW other AS SELECT 'x' AS x;"},
        {"a TripLog of other columns",
         "CREATE TABLE TripLog (id INTEGER PRIMARY KEY, title TEXT); INSERT INTO TripLog VALUES (1, 'mine');"},
        {"the trip tables and one more", TripDatabaseSchemaSql() + "CREATE TABLE notes (body TEXT);"},
    };
    for (const auto& [name, sql] : databases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string path = dir.File("trip.db");
        WriteDatabase(path, sql);
        const std::string before = ReadFile(path);
        RecordingReporter reporter;
        CTripDatabase db(reporter);
        EXPECT_FALSE(db.OpenTripDatabase(path));
        EXPECT_FALSE(db.IsOpen(DbConnection::Trip));
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_EQ(reporter.messages[0].caption, "Database error: ");
        EXPECT_NE(reporter.messages[0].text.find("not an ODRIK trip database"), std::string::npos);
        EXPECT_NE(reporter.messages[0].text.find(path), std::string::npos) << "names its file";
        db.Close();
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    }
}

// A trip database that may not be written is read as it is: queries work, every write is refused
// with one message and changes nothing. One that would need its tables made cannot be used.
TEST(CTripDatabaseOpen, ReadOnlyDatabaseIsReadAndRefusesWrites) {
    TempDir dir;
    const std::string path = dir.File("trip.db");
    RecordingReporter reporter;
    {
        CTripDatabase db(reporter);
        ASSERT_TRUE(db.OpenTripDatabase(path));
        TripRecord trip = MakeTrip(20120529, 100, "", 1);
        ASSERT_TRUE(StoreTrip(db, trip));
    }
    TempDir bare;
    std::string earlier = TripDatabaseSchemaSql();  // of a version that held 84 PIDs: it needs an upgrade
    earlier.replace(earlier.find("length(DataFlowList) <= 300"), 27, "length(DataFlowList) <= 254");
    WriteDatabase(bare.File("trip.db"), earlier);
    const std::string before = ReadFile(path);
    ReadOnlyFolder readOnly(dir.path());
    ReadOnlyFolder bareReadOnly(bare.path());
    if (!readOnly.Ok() || !bareReadOnly.Ok()) GTEST_SKIP() << "no folder can be made read-only here";

    CTripDatabase db(reporter);
    ASSERT_TRUE(db.OpenTripDatabase(path)) << reporter.messages.at(0).text;
    EXPECT_TRUE(db.IsReadOnly());
    std::vector<TripRecord> trips;
    ASSERT_TRUE(QueryTrips(db, trips, "", "", "", 0, 99991231));
    EXPECT_EQ(trips.size(), 1u);
    EXPECT_TRUE(reporter.messages.empty()) << reporter.messages.at(0).text;

    TripRecord another = MakeTrip(20120530, 100, "", 2);
    EXPECT_FALSE(StoreTrip(db, another));
    EXPECT_EQ(DeleteAllTrips(db), 0);
    EXPECT_FALSE(db.ConfirmWritable());
    ASSERT_EQ(reporter.messages.size(), 3u) << "once for each operation";
    EXPECT_EQ(reporter.messages[0].text, "The trip database is read-only; nothing was changed: " + path);
    db.Close();
    EXPECT_EQ(ReadFile(path), before);

    reporter.messages.clear();
    EXPECT_FALSE(db.OpenTripDatabase(bare.File("trip.db")));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find("read-only and would need its tables created"), std::string::npos);
}

// A read-only trip database written before trips could be stored incomplete lacks that column:
// it is browsed as it is, with nothing written and nothing said.
TEST(CTripDatabaseOpen, ReadOnlyEarlierDatabaseWithoutTheIncompleteColumnIsBrowsed) {
    TempDir dir;
    const std::string path = dir.File("trip.db");
    std::string earlier = TripDatabaseSchemaSql();
    const std::string column = ",\n  Incomplete INTEGER NOT NULL DEFAULT 0";
    ASSERT_NE(earlier.find(column), std::string::npos);
    earlier.erase(earlier.find(column), column.size());
    WriteDatabase(path, earlier + "INSERT INTO TripLog (ID, Vehicle, DateF, TimeF) VALUES (7, 'Van', 20120529, 100);");
    const std::string before = ReadFile(path);
    ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.Ok()) GTEST_SKIP() << "no folder can be made read-only here";

    RecordingReporter reporter;
    CTripDatabase db(reporter);
    ASSERT_TRUE(db.OpenTripDatabase(path)) << reporter.messages.at(0).text;
    EXPECT_TRUE(db.IsReadOnly());
    std::vector<TripRecord> trips;
    ASSERT_TRUE(QueryTrips(db, trips, "", "", "", 0, 99991231));
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].Vehicle, "Van");
    EXPECT_TRUE(reporter.messages.empty()) << reporter.messages.at(0).text;
    db.Close();
    EXPECT_EQ(ReadFile(path), before);
}

// A trip database of an earlier version held at most 84 PIDs and 33 freeze-frame PIDs: opened, it
// takes 100 of each, and keeps its rows and its trip numbers.
TEST(CTripDatabaseOpen, EarlierTripDatabaseTakesAHundredPids) {
    TempDir dir;
    const std::string path = dir.File("trip.db");
    std::string earlier = TripDatabaseSchemaSql();
    for (const auto& [now, then] :
         {std::pair<std::string, std::string>{"length(DataFlowList) <= 300", "length(DataFlowList) <= 254"},
          {"length(framelist) <= 300", "length(framelist) <= 99"}}) {
        ASSERT_NE(earlier.find(now), std::string::npos);
        earlier.replace(earlier.find(now), now.size(), then);
    }
    WriteDatabase(
        path,
        earlier +
            "INSERT INTO TripLog (ID, Vehicle, DateF, TimeF, DataFlowList) VALUES (7, 'Van', 20120529, 100, '0D ');"
            "INSERT INTO TripLog (ID, Vehicle, DateF, TimeF) VALUES (9, 'Gone', 20120529, 200);"
            "DELETE FROM TripLog WHERE ID = 9;"
            "INSERT INTO FreezeFrame VALUES (7, 20120529, 110, '0C 0D ', '01 02 ');");
    RecordingReporter reporter;
    {
        CTripDatabase db(reporter);
        ASSERT_TRUE(db.OpenTripDatabase(path)) << (reporter.messages.empty() ? "" : reporter.messages[0].text);
    }
    CTripDatabase db(reporter);  // opened again: nothing left to do
    ASSERT_TRUE(db.OpenTripDatabase(path));
    EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;

    std::vector<TripRecord> trips;
    ASSERT_TRUE(QueryTrips(db, trips, "", "", "", 0, 99991231));
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].ID, 7);
    EXPECT_EQ(trips[0].Vehicle, "Van");
    std::vector<FreezeFrameRecord> frames;
    QueryFreezeFrames(db, frames, 7);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].frameval, "01 02 ");

    TripRecord wide = MakeTrip(20120530, 100, "", 1);
    const std::vector<uint8_t> pids(100, 0x0D);
    wide.DataFlowList = BytesToHexText(pids.data(), pids.size());
    wide.freezeFrames = {{20120530, 100, wide.DataFlowList, "01 "}};
    ASSERT_TRUE(StoreTrip(db, wide)) << reporter.messages[0].text;
    EXPECT_EQ(wide.ID, 10) << "trip number 9 was handed out before";
    ASSERT_TRUE(QueryTrips(db, trips, "", "", "", 20120530, 20120530));
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].DataFlowList.size(), 300u);
    QueryFreezeFrames(db, frames, wide.ID);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].framelist.size(), 300u);
}

TEST(CTripDatabaseOpen, DatabaseThatCannotBeOpenedReportsAndTheProgramGoesOn) {
    TempDir dir;
    RecordingReporter reporter;
    CTripDatabase db(reporter);
    EXPECT_FALSE(db.OpenTripDatabase(dir.File("missing/folder/trip.db")));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].caption, "Database error: ");
    EXPECT_FALSE(db.IsOpen(DbConnection::Trip));

    // Every later operation reports its own failure once.
    DriverList drivers;
    LoadDrivers(db, drivers);
    EXPECT_EQ(reporter.messages.size(), 2u);
    std::vector<TripRecord> trips;
    EXPECT_FALSE(QueryTrips(db, trips, "", "", "", 0, 99991231));
    EXPECT_EQ(reporter.messages.size(), 3u);
    TripRecord trip = MakeTrip(20120529, 100, "", 3);
    EXPECT_FALSE(FindStoredTrip(db, trip));
    EXPECT_EQ(reporter.messages.size(), 4u);
    EXPECT_FALSE(StoreTrip(db, trip));
    EXPECT_EQ(reporter.messages.size(), 5u);
    EXPECT_EQ(DeleteAllTrips(db), 0);
    EXPECT_EQ(reporter.messages.size(), 6u);
    EXPECT_TRUE(trips.empty());
    EXPECT_TRUE(drivers.empty());
}

// A reporter that, like a window, needs the database from another thread before it can go on: it
// only records a message when a query from another thread gets through at once.
class QueryingReporter final : public Reporter {
public:
    void JoinQueries() {
        for (std::thread& query : queries) query.join();
        queries.clear();
    }
    void ShowMessage(std::string_view text, std::string_view /*caption*/ = {}) override {
        std::promise<void> done;
        std::future<void> queried = done.get_future();
        // Joined at the end: a query that waits on a lock held here finishes once it is let go.
        queries.emplace_back([this, done = std::move(done)]() mutable {
            database->Query(DbConnection::Trip, "SELECT 1 AS n", {}, [](const RowReader&) {});
            done.set_value();
        });
        const bool through = queried.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        (through ? reported : madeUnderLock).emplace_back(text);
    }
    bool Confirm(std::string_view /*text*/) override { return false; }

    CTripDatabase* database = nullptr;
    std::vector<std::thread> queries;
    std::vector<std::string> reported;
    std::vector<std::string> madeUnderLock;
};

TEST(CTripDatabaseReports, ErrorsAreReportedAfterTheLockIsReleasedEvenInsideATransaction) {
    TempDir dir;
    QueryingReporter reporter;
    CTripDatabase db(reporter);
    reporter.database = &db;
    ASSERT_TRUE(db.OpenTripDatabase(dir.File("trip.db")));

    EXPECT_EQ(db.ExecuteStatement("INSERT INTO NoSuchTable VALUES (1)"), 0);
    EXPECT_FALSE(db.Query(DbConnection::Trip, "SELECT nothing FROM nowhere", {}, [](const RowReader&) {}));
    const bool committed = db.InTransaction([&] {
        // Both errors are held back until the whole transaction has let go of the lock.
        db.ExecuteStatement("INSERT INTO NoSuchTable VALUES (2)");
        db.InTransaction([&] { return db.ExecuteStatement("INSERT INTO NoSuchTable VALUES (3)") == 1; });
        EXPECT_EQ(reporter.reported.size(), 2u);
        return true;
    });
    EXPECT_FALSE(committed);
    reporter.JoinQueries();
    EXPECT_TRUE(reporter.madeUnderLock.empty());
    EXPECT_EQ(reporter.reported.size(), 4u);
}

}  // namespace
}  // namespace odrik::test
