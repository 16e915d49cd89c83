#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "TripDatabaseFixture.h"
#include "core/base/TripEncodings.h"
#include "core/database/ActivityRecording.h"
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

TEST_P(CTripDatabaseTest, NameWithASingleQuoteIsStoredFoundAndDeleted) {
    TripRecord trip = MakeTrip(20120529, 100, "", 1);
    trip.Vehicle = "Shop's van";
    ASSERT_TRUE(StoreTrip(db, trip));
    std::vector<TripRecord> trips;
    ASSERT_TRUE(QueryTrips(db, trips, "Shop's van", "", "", 20120529, 20120529));
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].Vehicle, "Shop's van");
    EXPECT_EQ(DeleteVehicleTrips(db, "Shop's van"), 1);
    ASSERT_TRUE(QueryTrips(db, trips, "", "", "", 20120529, 20120529));
    EXPECT_TRUE(trips.empty());
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

TEST_P(CTripDatabaseTest, NullColumnsReadAsZeroAndEmptyText) {
    ASSERT_EQ(db.ExecuteStatement("INSERT INTO TripLog (DateF) VALUES (20120529)"), 1);
    std::vector<TripRecord> trips;
    ASSERT_TRUE(QueryTrips(db, trips, "", "", "", 20120529, 20120529));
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

TEST_P(CTripDatabaseTest, TextLongerThanItsFieldIsReadCut) {
    // Another tool may have written the row without the length checks of this program.
    ASSERT_EQ(db.ExecuteStatement(EngineSql("PRAGMA ignore_check_constraints = 1",
                                            "ALTER TABLE Driver DROP CONSTRAINT driver_name_check")),
              1);
    const std::string longName(60, 'n');
    ASSERT_EQ(InsertDriver(db, "D1", longName), 1);
    DriverList drivers;
    ASSERT_TRUE(LoadDrivers(db, drivers));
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
        {"the trip tables and one more",
         TripDatabaseSchemaSql(SqlEngineKind::SQLite) + "CREATE TABLE notes (body TEXT);"},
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
    std::string earlier =
        TripDatabaseSchemaSql(SqlEngineKind::SQLite);  // of a version that held 84 PIDs: it needs an upgrade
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

// A read-only trip database written before trips could be stored incomplete lacks that column (and
// those added after it): it is browsed as it is, with nothing written and nothing said.
TEST(CTripDatabaseOpen, ReadOnlyEarlierDatabaseWithoutTheIncompleteColumnIsBrowsed) {
    TempDir dir;
    const std::string path = dir.File("trip.db");
    std::string earlier = TripDatabaseSchemaSql(SqlEngineKind::SQLite);
    const std::string column = ",\n  Incomplete INTEGER NOT NULL DEFAULT 0";
    const size_t from = earlier.find(column);
    ASSERT_NE(from, std::string::npos);
    earlier.erase(from, earlier.find(");", from) - from);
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
    std::string earlier = TripDatabaseSchemaSql(SqlEngineKind::SQLite);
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
    ASSERT_TRUE(QueryFreezeFrames(db, frames, 7));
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
    ASSERT_TRUE(QueryFreezeFrames(db, frames, wide.ID));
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
    EXPECT_FALSE(LoadDrivers(db, drivers));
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

// What a database holds, as one text: tables, their columns, and whether there is anything else.
std::string SchemaText(const StoredSchema& schema) {
    std::string text = schema.anyObject ? "objects;" : "empty;";
    for (const StoredTable& table : schema.tables) {
        text += table.name + "(";
        for (const std::string& column : table.columns) text += column + ",";
        text += ");";
    }
    return text;
}

// On a server: another program's schema (by the same rule as a file's) is refused and left as it
// is; PCs starting together on an empty database create the tables once, under the schema lock.
TEST(CTripDatabaseServer, AnotherProgramsSchemaIsRefusedAndAnEmptyOneIsMadeOnce) {
    const std::pair<const char*, const char*> foreignSchemas[] = {
        {"tables of its own", "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me')"},
        {"views only", "CREATE VIEW TripView AS SELECT 1 AS one"},
        {"a TripLog of other columns",
         "CREATE TABLE TripLog (id INTEGER PRIMARY KEY, title TEXT); INSERT INTO TripLog VALUES (1, 'mine')"},
    };
    for (const auto& [name, sql] : foreignSchemas) {
        SCOPED_TRACE(name);
        ServerSchema foreign;
        if (!foreign.available()) GTEST_SKIP() << "no test server (ODRIK_TEST_PG)";
        ASSERT_TRUE(foreign.Execute(sql));
        std::string error;
        const auto check = OpenPostgresEngine(foreign.connection(), error);
        ASSERT_TRUE(check) << error;
        StoredSchema before;
        ASSERT_TRUE(check->ReadSchema(before));
        RecordingReporter reporter;
        CTripDatabase db(reporter);
        EXPECT_FALSE(db.OpenTripDatabase(DatabaseChoice{SqlEngineKind::PostgreSQL, foreign.connection()}));
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_NE(reporter.messages[0].text.find("not an ODRIK trip database"), std::string::npos);
        EXPECT_EQ(reporter.messages[0].text.find("search_path"), std::string::npos) << "no connection string shown";
        StoredSchema after;
        ASSERT_TRUE(check->ReadSchema(after));
        EXPECT_EQ(SchemaText(after), SchemaText(before));
    }

    ServerSchema empty;
    constexpr int kPrograms = 6;
    std::vector<std::thread> programs;
    std::atomic<int> opened{0};
    RecordingReporter quiet[kPrograms];
    for (int i = 0; i < kPrograms; ++i) {
        programs.emplace_back([&, i] {
            CTripDatabase program(quiet[i]);
            if (program.OpenTripDatabase(DatabaseChoice{SqlEngineKind::PostgreSQL, empty.connection()})) ++opened;
        });
    }
    for (std::thread& program : programs) program.join();
    EXPECT_EQ(opened.load(), kPrograms);
    for (const RecordingReporter& r : quiet) EXPECT_TRUE(r.messages.empty()) << r.messages[0].text;
    RecordingReporter reporter;
    CTripDatabase after(reporter);
    ASSERT_TRUE(after.OpenTripDatabase(DatabaseChoice{SqlEngineKind::PostgreSQL, empty.connection()}));
    int versions = 0;
    ASSERT_TRUE(after.Query(DbConnection::Trip, "SELECT count(*) AS n FROM SchemaVersion", {},
                            [&](const RowReader& row) { versions = row.Int("n"); }));
    EXPECT_EQ(versions, 1);
}

// A server database of the first version (samples indexed by trip alone, activity rows numbered by
// the program) is brought up once: a trip's samples come in their order straight from the index,
// and the activity rows go on from the largest number there.
TEST(CTripDatabaseServer, FirstVersionIsUpgradedOnceKeepingItsRows) {
    ServerSchema server;
    if (!server.available()) GTEST_SKIP() << "no test server (ODRIK_TEST_PG)";
    RecordingReporter reporter;
    {
        CTripDatabase made(reporter);
        ASSERT_TRUE(made.OpenTripDatabase(DatabaseChoice{SqlEngineKind::PostgreSQL, server.connection()}));
    }
    ASSERT_TRUE(server.Execute(
        "DROP INDEX TripFlowOrder; CREATE INDEX TripFlowTrip ON TripFlow (tripID);"
        "ALTER TABLE ActivityLog ALTER COLUMN ID DROP IDENTITY; ALTER TABLE ActivityLog ALTER COLUMN ID DROP NOT NULL;"
        "INSERT INTO ActivityLog (ID, DateF, TimeF, iActive, Device) VALUES (7, 20120529, 1, 3, 'A'), (NULL, 20120529, "
        "2, 3, 'B');"
        "UPDATE SchemaVersion SET Version = 1"));

    CTripDatabase db(reporter);
    ASSERT_TRUE(db.OpenTripDatabase(DatabaseChoice{SqlEngineKind::PostgreSQL, server.connection()}));
    ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
    int version = 0;
    EXPECT_TRUE(db.Query(DbConnection::Trip, SchemaVersionQuery(), {},
                         [&](const RowReader& row) { version = row.Int("Version"); }));
    EXPECT_EQ(version, ServerSchemaVersion());
    ASSERT_EQ(InsertActivity(db, ActivityEvent::kDataDownloaded, "C", 20120529, 3), 1);
    std::vector<std::pair<int, std::string>> ids;
    EXPECT_TRUE(db.Query(DbConnection::Trip, "SELECT ID, Device FROM ActivityLog ORDER BY TimeF", {},
                         [&](const RowReader& row) { ids.emplace_back(row.Int("ID"), row.Text("Device", 50)); }));
    const std::vector<std::pair<int, std::string>> expected = {{7, "A"}, {9, "B"}, {10, "C"}};
    EXPECT_EQ(ids, expected);

    // A few rows are read whole by the planner; told to use an index, it reads them in order.
    std::string error, plan;
    const auto planner = OpenPostgresEngine(server.connection(), error);
    ASSERT_TRUE(planner) << error;
    ASSERT_TRUE(planner->RunScript("SET enable_seqscan = off; SET enable_bitmapscan = off"));
    ASSERT_TRUE(planner->Run("EXPLAIN SELECT * FROM TripFlow WHERE tripID = 1 ORDER BY rowid", {},
                             [&](const SqlCursor& row) { plan += std::string(row.Text(0)) + "\n"; }));
    EXPECT_NE(plan.find("tripfloworder"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("Sort"), std::string::npos) << plan;

    CTripDatabase again(reporter);
    ASSERT_TRUE(again.OpenTripDatabase(DatabaseChoice{SqlEngineKind::PostgreSQL, server.connection()}));
    EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
}

// Several PCs recording device events at the same moment: every activity row gets a number of its own.
TEST_P(CTripDatabaseTest, ActivityRowsWrittenAtOnceByTwoProgramsKeepDistinctNumbers) {
    constexpr int kPrograms = 4;
    constexpr int kRows = 25;
    std::vector<std::thread> programs;
    RecordingReporter said[kPrograms];
    for (int i = 0; i < kPrograms; ++i) {
        programs.emplace_back([&, i] {
            CTripDatabase program(said[i]);
            if (!program.OpenTripDatabase(choice)) return;
            for (int row = 0; row < kRows; ++row)
                EXPECT_EQ(
                    InsertActivity(program, ActivityEvent::kDataDownloaded, "SN" + std::to_string(i), 20120529, row),
                    1);
        });
    }
    for (std::thread& program : programs) program.join();
    for (const RecordingReporter& r : said) EXPECT_TRUE(r.messages.empty()) << r.messages[0].text;
    EXPECT_EQ(CountRows("ActivityLog"), kPrograms * kRows);
    int distinct = 0, highest = 0;
    EXPECT_TRUE(db.Query(DbConnection::Trip, "SELECT count(DISTINCT ID) AS n, max(ID) AS m FROM ActivityLog", {},
                         [&](const RowReader& row) {
                             distinct = row.Int("n");
                             highest = row.Int("m");
                         }));
    EXPECT_EQ(distinct, kPrograms * kRows);
    EXPECT_EQ(highest, kPrograms * kRows);
}

// The server drops the connection between two trips (a restart, a network cut): the store that
// meets it fails whole and says so, the program knows the connection is gone, and the next store
// connects again and stores its trip.
TEST(CTripDatabaseServer, LostConnectionFailsOneStoreWholeAndTheNextConnectsAgain) {
    ServerSchema server;
    if (!server.available()) GTEST_SKIP() << "no test server (ODRIK_TEST_PG)";
    RecordingReporter reporter;
    CTripDatabase db(reporter);
    ASSERT_TRUE(db.OpenTripDatabase(DatabaseChoice{SqlEngineKind::PostgreSQL, server.connection()}));
    TripRecord first = MakeTrip(20120529, 100, "", 3);
    ASSERT_TRUE(StoreTrip(db, first));
    int backend = 0;
    ASSERT_TRUE(db.Query(DbConnection::Trip, "SELECT pg_backend_pid() AS n", {},
                         [&](const RowReader& row) { backend = row.Int("n"); }));
    ASSERT_TRUE(server.Execute("SELECT pg_terminate_backend(" + std::to_string(backend) + ")"));

    TripRecord second = MakeTrip(20120529, 200, "", 4);
    EXPECT_FALSE(StoreTrip(db, second));
    EXPECT_TRUE(db.TripConnectionLost());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].caption, "Database error: ");
    second.ID = 0;
    ASSERT_TRUE(StoreTrip(db, second)) << reporter.messages.back().text;
    EXPECT_FALSE(db.TripConnectionLost());
    int trips = 0, samples = 0;
    ASSERT_TRUE(db.Query(DbConnection::Trip, "SELECT count(*) AS n, (SELECT count(*) FROM TripFlow) AS s FROM TripLog",
                         {}, [&](const RowReader& row) {
                             trips = row.Int("n");
                             samples = row.Int("s");
                         }));
    EXPECT_EQ(trips, 2);
    EXPECT_EQ(samples, 7);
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
            // Whether it succeeds is not the point: that it gets through while the message is shown.
            static_cast<void>(database->Query(DbConnection::Trip, "SELECT 1 AS n", {}, [](const RowReader&) {}));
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
        EXPECT_EQ(db.ExecuteStatement("INSERT INTO NoSuchTable VALUES (2)"), 0);
        EXPECT_FALSE(db.InTransaction([&] { return db.ExecuteStatement("INSERT INTO NoSuchTable VALUES (3)") == 1; }));
        EXPECT_EQ(reporter.reported.size(), 2u);
        return true;
    });
    EXPECT_FALSE(committed);
    reporter.JoinQueries();
    EXPECT_TRUE(reporter.madeUnderLock.empty());
    EXPECT_EQ(reporter.reported.size(), 4u);
}

ODRIK_ON_BOTH_ENGINES(CTripDatabaseTest);

}  // namespace
}  // namespace odrik::test
