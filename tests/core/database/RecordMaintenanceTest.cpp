/*
 * Tests the record maintenance calls: inserting, updating and deleting devices, drivers, vehicles
 * and bus types; the cascades that delete trips with their samples and frames; fuel entries; and
 * the vehicle number counter. The fixture's StoreTrip adds 1 TripLog, 2 TripFlow, 1 FreezeFrame
 * and 1 DtcFrame row per trip, and TripRows counts exactly those tables. Each expected vector is
 * therefore the number of trips left times {1, 2, 1, 1}, minus any frames deleted alone.
 * AddActivityAndFuel adds one ActivityLog row and one FuelEntry row, which no trip delete may
 * remove.
 */
#include <gtest/gtest.h>

#include "TripDatabaseFixture.h"
#include "core/database/CatalogueLoading.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/ReportQueries.h"
#include "core/database/TripStorage.h"

namespace odrik::test {
namespace {

class RecordMaintenanceTest : public TripDatabaseTest {
protected:
    // A stored trip of `vehicle` and `driver` with two samples, a freeze frame and a trouble-code frame.
    int32_t StoreTrip(int32_t timeF, const std::string& vehicle, const std::string& driver) {
        // The last argument makes two samples, which become the two TripFlow rows per trip.
        TripRecord trip = MakeTrip(20120529, timeF, "", 2);
        trip.Vehicle = vehicle;
        trip.Driver = driver;
        trip.freezeFrames = {{20120529, timeF, "0D ", "20 "}};
        trip.dtcFrames = {{20120529, timeF, "01 33 ", ""}};
        // The free function is qualified, because this member's own name hides it inside the
        // fixture.
        EXPECT_TRUE(odrik::StoreTrip(db, trip)) << Said();
        return trip.ID;
    }

    // Rows of the four trip tables, in the order TripLog, TripFlow, FreezeFrame, DtcFrame.
    std::vector<int> TripRows() {
        return {CountRows("TripLog"), CountRows("TripFlow"), CountRows("FreezeFrame"), CountRows("DtcFrame")};
    }

    void AddActivityAndFuel(const std::string& device, const std::string& vehicle) {
        // ExecuteStatement and the delete calls return 1 for success, not a row count.
        // DeleteDevice below matches no row and still returns 1.
        ASSERT_EQ(db.ExecuteStatement("INSERT INTO ActivityLog (ID, DateF, TimeF, iActive, Device) "
                                      "VALUES (1, 20120529, 0, 3, ?)",
                                      {TextAsIs(device)}),
                  1);
        // SaveFuelEntry returns the new entry's ID, which is positive on success.
        ASSERT_GT(SaveFuelEntry(db, {0, 20120529, vehicle, 50.0f, 30.0f}), 0);
    }
};

// Each name holds a single quote, which must survive insert, load, update and delete. The
// CountRows conditions below double the quote to write it as an SQL literal.
TEST_P(RecordMaintenanceTest, DevicesDriversAndVehiclesWithAQuoteInTheName) {
    ASSERT_EQ(InsertDevice(db, "1001", "Shop's logger"), 1);
    ASSERT_EQ(InsertDriver(db, "D1", "O'Neil"), 1);
    ASSERT_EQ(InsertVehicle(db, 1, "1HGCM82633A004352", "Shop's van", 3), 1);
    ASSERT_EQ(InsertBusType(db, 40, "Maker's"), 1);

    DeviceList devices;
    DriverList drivers;
    VehicleList vehicles;
    ASSERT_TRUE(LoadDevices(db, devices));
    ASSERT_TRUE(LoadDrivers(db, drivers));
    ASSERT_TRUE(LoadVehicles(db, vehicles));
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].Name, "Shop's logger");
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(drivers[0].Name, "O'Neil");
    ASSERT_EQ(vehicles.size(), 1u);
    EXPECT_EQ(vehicles[0].Name, "Shop's van");
    EXPECT_EQ(vehicles[0].BusType, 3);

    EXPECT_EQ(UpdateDevice(db, "1001", "Van's logger"), 1);
    EXPECT_EQ(UpdateDriver(db, "D1", "D'Arcy"), 1);
    EXPECT_EQ(UpdateVehicle(db, 1, "1HGCM82633A004352", "Bob's van", 4), 1);
    EXPECT_EQ(UpdateBusType(db, 40, "Other's"), 1);
    EXPECT_EQ(CountRows("Device", "Name = 'Van''s logger'"), 1);
    EXPECT_EQ(CountRows("Driver", "Name = 'D''Arcy'"), 1);
    EXPECT_EQ(CountRows("Vehicle", "Name = 'Bob''s van' AND BusType = 4"), 1);
    EXPECT_EQ(CountRows("BusType", "BusName = 'Other''s'"), 1);

    EXPECT_EQ(DeleteDevice(db, "1001"), 1);
    EXPECT_EQ(DeleteDriver(db, "D1"), 1);
    EXPECT_EQ(DeleteVehicle(db, 1), 1);
    EXPECT_EQ(DeleteBusType(db, 40), 1);
    EXPECT_EQ(CountRows("Device") + CountRows("Driver") + CountRows("Vehicle") + CountRows("BusType"), 0);
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

TEST_P(RecordMaintenanceTest, EmptyTextsAreNullExceptTheDriverKeyOfADelete) {
    ASSERT_EQ(InsertDevice(db, "", ""), 1);
    EXPECT_EQ(CountRows("Device", "DeviceNo IS NULL AND Name IS NULL"), 1);
    // An empty device number is bound as NULL and matches no row.
    EXPECT_EQ(DeleteDevice(db, ""), 1);
    // The device stored with a NULL number is still there.
    EXPECT_EQ(CountRows("Device"), 1);

    // A driver whose key is the empty text is inserted directly. DeleteDriver("") then finds it,
    // because a delete's driver key is not turned into NULL.
    ASSERT_EQ(db.ExecuteStatement("INSERT INTO Driver (DriverID, Name) VALUES ('', 'Nobody')"), 1);
    EXPECT_EQ(DeleteDriver(db, ""), 1);
    EXPECT_EQ(CountRows("Driver"), 0);
}

TEST_P(RecordMaintenanceTest, DriverAndVehicleCascadesLeaveActivityAndFuelRows) {
    StoreTrip(100, "Shop's van", "Ann");
    StoreTrip(200, "Shop's van", "Bob");
    StoreTrip(300, "Pickup", "Ann");
    AddActivityAndFuel("Logger 1", "Shop's van");

    // A driver with no trips is a success that deletes nothing, so three whole trips remain.
    EXPECT_EQ(DeleteDriverTrips(db, "Nobody"), 1);
    EXPECT_EQ(TripRows(), (std::vector<int>{3, 6, 3, 3}));

    // Both Shop's van trips go with all their rows, leaving the Pickup trip.
    EXPECT_EQ(DeleteVehicleTrips(db, "Shop's van"), 1);
    EXPECT_EQ(TripRows(), (std::vector<int>{1, 2, 1, 1}));
    EXPECT_EQ(DeleteDriverTrips(db, "Ann"), 1);
    EXPECT_EQ(TripRows(), (std::vector<int>{0, 0, 0, 0}));

    // The activity row and the fuel entry for Shop's van outlive the trip cascades.
    EXPECT_EQ(CountRows("ActivityLog"), 1);
    EXPECT_EQ(CountRows("FuelEntry"), 1);
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

TEST_P(RecordMaintenanceTest, TripDeletes) {
    const int32_t kept = StoreTrip(100, "Van", "Ann");
    const int32_t gone = StoreTrip(200, "Van", "Ann");
    AddActivityAndFuel("Logger 1", "Van");

    // Only the kept trip's frames go. Its TripLog and TripFlow rows stay, so the counts are two
    // trips minus one of each frame.
    EXPECT_EQ(DeleteTripDtcFrames(db, kept), 1);
    EXPECT_EQ(DeleteTripFreezeFrames(db, kept), 1);
    EXPECT_EQ(TripRows(), (std::vector<int>{2, 4, 1, 1}));
    EXPECT_EQ(DeleteTrip(db, gone), 1);
    EXPECT_EQ(TripRows(), (std::vector<int>{1, 2, 0, 0}));

    // Rows that carry the number of a trip whose TripLog row is gone are deleted all the same.
    ASSERT_EQ(db.ExecuteStatement("DELETE FROM TripLog"), 1);
    // With every TripLog row gone, DeleteTrip still succeeds and clears the kept trip's samples.
    EXPECT_EQ(DeleteTrip(db, kept), 1);
    EXPECT_EQ(CountRows("TripFlow"), 0);

    StoreTrip(300, "Van", "Ann");
    // Deleting all trips also leaves the activity and fuel rows from AddActivityAndFuel.
    EXPECT_EQ(DeleteAllTrips(db), 1);
    EXPECT_EQ(TripRows(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(CountRows("ActivityLog") + CountRows("FuelEntry"), 2);
}

TEST_P(RecordMaintenanceTest, CascadeFailingHalfWayIsUndoneAndReportedOnce) {
    const int32_t trip = StoreTrip(100, "Van", "Ann");
    // A PostgreSQL trigger needs a plpgsql function to raise its error, while the SQLite trigger
    // raises inline. EngineSql picks the statement for the engine in use.
    if (OnServer()) {
        ASSERT_EQ(db.ExecuteStatement("CREATE FUNCTION KeepFrames() RETURNS trigger LANGUAGE plpgsql AS "
                                      "$$BEGIN RAISE EXCEPTION 'frames are kept'; END$$"),
                  1);
    }
    ASSERT_EQ(db.ExecuteStatement(EngineSql("CREATE TRIGGER KeepFrames BEFORE DELETE ON FreezeFrame "
                                            "BEGIN SELECT RAISE(ABORT, 'frames are kept'); END",
                                            "CREATE TRIGGER KeepFrames BEFORE DELETE ON FreezeFrame "
                                            "FOR EACH STATEMENT EXECUTE FUNCTION KeepFrames()")),
              1);
    // Both cascades fail at the FreezeFrame step and return 0. Each one's earlier deletes are
    // rolled back, so every row of the trip is still there.
    EXPECT_EQ(DeleteTrip(db, trip), 0);
    EXPECT_EQ(DeleteVehicleTrips(db, "Van"), 0);
    EXPECT_EQ(TripRows(), (std::vector<int>{1, 2, 1, 1}));
    // One message per failed call, two in all, and each one carries the trigger's error text.
    ASSERT_EQ(reporter.messages.size(), 2u) << Said();
    EXPECT_EQ(reporter.messages[0].caption, "Database error: ");
    EXPECT_NE(reporter.messages[0].text.find("frames are kept"), std::string::npos);
}

TEST_P(RecordMaintenanceTest, SaveFuelEntry) {
    const int first = SaveFuelEntry(db, {0, 20120529, "Van", 40.25f, 12.5f});
    // An empty vehicle name is stored as NULL, and the second entry gets a higher ID than the
    // first.
    const int second = SaveFuelEntry(db, {0, 20120530, "", 10.0f, 3.0f});
    ASSERT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(CountRows("FuelEntry", "Vehicle IS NULL"), 1);

    std::vector<FuelEntryRecord> entries;
    ASSERT_TRUE(QueryFuelEntries(db, entries, "Van", 20120101, 20121231));
    ASSERT_EQ(entries.size(), 1u);
    entries[0].Bill = 99.0f;  // a stored entry is never updated
    // Saving an entry that already has an ID succeeds, yet the stored bill stays 40.25.
    EXPECT_EQ(SaveFuelEntry(db, entries[0]), 1);
    EXPECT_EQ(CountRows("FuelEntry", "Bill = 40.25"), 1);

    EXPECT_EQ(DeleteFuelEntry(db, first), 1);
    // Deleting the same entry a second time still returns 1.
    EXPECT_EQ(DeleteFuelEntry(db, first), 1);
    EXPECT_EQ(CountRows("FuelEntry"), 1);

    // With the connection made read-only, the save fails with 0 and one reported message.
    ASSERT_EQ(db.ExecuteStatement(EngineSql("PRAGMA query_only = 1", "SET default_transaction_read_only = on")), 1);
    EXPECT_EQ(SaveFuelEntry(db, {0, 20120531, "Van", 1.0f, 1.0f}), 0);
    EXPECT_EQ(reporter.messages.size(), 1u) << Said();
}

// The counter remembers the highest number handed out. An empty list gives 1. A list topped by 7
// gives 8. A list topped by 3 still gives 9, because the counter already holds 8.
TEST(NextVehicleId, FollowsTheHighestNumberHandedOutOrListed) {
    int32_t counter = 0;
    EXPECT_EQ(NextVehicleId({}, counter), 1);
    EXPECT_EQ(NextVehicleId({{7, "", "A", 0}, {3, "", "B", 0}}, counter), 8);
    // A number handed out but never saved is not handed out again.
    EXPECT_EQ(NextVehicleId({{3, "", "B", 0}}, counter), 9);
}

ODRIK_ON_BOTH_ENGINES(RecordMaintenanceTest);

}  // namespace
}  // namespace odrik::test
