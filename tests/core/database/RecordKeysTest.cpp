#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

#include "TripDatabaseFixture.h"
#include "core/database/CatalogueLoading.h"
#include "core/database/RecordKeys.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/Schema.h"

namespace odrik::test {
namespace {

// An earlier version (or two of its runs at once) stored records twice: opening merges them, so
// every record stays once under its own name, and then refuses a second copy.
TEST(RecordKeys, DuplicatesOfAnEarlierDatabaseAreMergedOnOpening) {
    TempDir dir;
    const std::string path = dir.File("trip.db");
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
    const std::string earlier =
        TripDatabaseSchemaSql(SqlEngineKind::SQLite) +
        "INSERT INTO Vehicle VALUES (1, NULL, 'Van', 0), (1, NULL, 'Van', 0), (4, NULL, 'Van', 0),"
        " (2, NULL, 'Truck', 0), (2, NULL, 'Bus', 0);"
        "INSERT INTO Driver VALUES ('Ann', 'Ann'), ('Ann', 'Ann'), ('Bo', 'Bob'), ('Bo', 'Bonnie');"
        "INSERT INTO Device VALUES ('D1', 'First'), ('D1', 'Second');"
        "INSERT INTO TripLog (Vehicle, Driver, DateF, TimeF) VALUES ('Van', 'Bonnie', 20120529, 1);";
    EXPECT_EQ(sqlite3_exec(handle, earlier.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
    sqlite3_close(handle);

    RecordingReporter reporter;
    CTripDatabase db(reporter);
    ASSERT_TRUE(db.OpenTripDatabase(path));
    EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;

    VehicleList vehicles;
    ASSERT_TRUE(LoadVehicles(db, vehicles));
    std::vector<std::pair<int32_t, std::string>> vehicleKeys;
    for (const VehicleRecord& v : vehicles) vehicleKeys.emplace_back(v.ID, v.Name);
    EXPECT_EQ(vehicleKeys, (std::vector<std::pair<int32_t, std::string>>{{2, "Bus"}, {5, "Truck"}, {1, "Van"}}));
    DriverList drivers;
    ASSERT_TRUE(LoadDrivers(db, drivers));
    std::vector<std::pair<std::string, std::string>> driverKeys;
    for (const DriverRecord& d : drivers) driverKeys.emplace_back(d.DriverID, d.Name);
    EXPECT_EQ(driverKeys,
              (std::vector<std::pair<std::string, std::string>>{{"Ann", "Ann"}, {"Bo", "Bob"}, {"Bo~2", "Bonnie"}}));
    DeviceList devices;
    ASSERT_TRUE(LoadDevices(db, devices));
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].Name, "First");

    // The trip keeps the names it had, each of which a record still has.
    int trips = 0;
    ASSERT_TRUE(db.Query(DbConnection::Trip,
                         "SELECT count(*) AS n FROM TripLog WHERE Vehicle = 'Van' AND Driver = 'Bonnie'", {},
                         [&](const RowReader& row) { trips = row.Int("n"); }));
    EXPECT_EQ(trips, 1);

    // From now on the database itself refuses a second record of a key.
    EXPECT_EQ(InsertVehicle(db, 9, "", "Van", 0), 0);
    EXPECT_EQ(InsertDriver(db, "Ann", "Other"), 0);
    EXPECT_EQ(InsertDevice(db, "D1", "Third"), 0);
    reporter.messages.clear();
    CTripDatabase again(reporter);  // opened again: nothing to merge, nothing said
    ASSERT_TRUE(again.OpenTripDatabase(path));
    EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
}

// Two runs (two connections, as two processes have) creating the same new records at once make one
// of each, and each run learns the one that exists.
TEST(RecordKeys, TwoRunsCreatingTheSameRecordsAtOnceMakeOne) {
    TempDir dir;
    RecordingReporter reporter;
    for (int round = 0; round < 20; ++round) {
        const std::string path = dir.File("trip" + std::to_string(round) + ".db");
        CTripDatabase first(reporter), second(reporter);
        ASSERT_TRUE(first.OpenTripDatabase(path));
        ASSERT_TRUE(second.OpenTripDatabase(path));
        VehicleRecord vehicles[2];
        DriverRecord drivers[2];
        DeviceRecord devices[2];
        RecordCreation created[2] = {};
        const auto run = [&](CTripDatabase& db, int which) {
            vehicles[which].Name = "Van";
            int32_t counter = 0;
            created[which] = FindOrCreateVehicle(db, vehicles[which], counter);
            drivers[which] = {"Ann", "Ann"};
            FindOrCreateDriver(db, drivers[which]);
            devices[which] = {"D1", which == 0 ? "First" : "Second"};
            CreateDevice(db, devices[which]);
        };
        std::thread other([&] { run(second, 1); });
        run(first, 0);
        other.join();

        EXPECT_EQ(std::count(std::begin(created), std::end(created), RecordCreation::Created), 1);
        EXPECT_EQ(std::count(std::begin(created), std::end(created), RecordCreation::Existing), 1);
        EXPECT_EQ(vehicles[0].ID, vehicles[1].ID);
        EXPECT_EQ(drivers[0].DriverID, drivers[1].DriverID);
        EXPECT_EQ(devices[0].Name, devices[1].Name);
        VehicleList storedVehicles;
        DriverList storedDrivers;
        DeviceList storedDevices;
        ASSERT_TRUE(LoadVehicles(first, storedVehicles));
        ASSERT_TRUE(LoadDrivers(first, storedDrivers));
        ASSERT_TRUE(LoadDevices(first, storedDevices));
        EXPECT_EQ(storedVehicles.size() + storedDrivers.size() + storedDevices.size(), 3u) << "round " << round;
    }
    EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
}

// A driver created under a name another driver's ID already has is given a free ID.
TEST(RecordKeys, NewDriverTakesAFreeDriverId) {
    TempDir dir;
    RecordingReporter reporter;
    CTripDatabase db(reporter);
    ASSERT_TRUE(db.OpenTripDatabase(dir.File("trip.db")));
    ASSERT_EQ(InsertDriver(db, "Ann", "Annette"), 1);
    DriverRecord driver{"Ann", "Ann"};
    EXPECT_EQ(FindOrCreateDriver(db, driver), RecordCreation::Created);
    EXPECT_EQ(driver.DriverID, "Ann~2");
    DriverRecord typed{"Ann", "Someone"};
    EXPECT_EQ(CreateDriver(db, typed), RecordCreation::Existing);
    EXPECT_EQ(typed.Name, "Annette");
}

}  // namespace
}  // namespace odrik::test
