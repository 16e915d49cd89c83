/*
 * Tests the record dialogs for devices, drivers, vehicles and bus types against a started test
 * program. Each dialog is built from the program's in-memory lists and edited with New, SetCell,
 * SetChecked and DeleteChecked. Only Save writes those edits to the database and the lists. Count
 * reads a column named n straight from the trip connection, so the tests can check the tables
 * themselves. StoreTripOf adds trips with one sample and one trouble-code frame, so a deletion can
 * be seen to reach the rows that hang off a trip.
 */
#include <gtest/gtest.h>

#include "core/database/CatalogueLoading.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/TripStorage.h"
#include "core/session/ProgramContext.h"
#include "support/TestProgram.h"
#include "viewmodels/records/RecordDialogModel.h"

namespace odrik::vm {
namespace {

class RecordDialogsTest : public ::testing::Test {
protected:
    // Starting the program before each test opens the database, so the dialogs and the direct
    // queries have tables to work on.
    RecordDialogsTest() { testProgram.Start(); }

    // Takes column n of each row the query returns, so the last row wins; a count(*) query gives
    // exactly one row.
    int Count(const std::string& sql) {
        int count = -1;
        // A failed query keeps -1, which no count equals.
        static_cast<void>(
            program.database().Query(DbConnection::Trip, sql, {}, [&](const RowReader& row) { count = row.Int("n"); }));
        return count;
    }

    void StoreTripOf(const std::string& driver, const std::string& vehicle) {
        TripRecord trip;
        trip.DateF = trip.DateE = 20240305;
        // Trips are spaced 700 s apart by how many are already stored, and each lasts 600 s, so
        // none overlap or share a start: the first runs 3600 to 4200, the second starts at 4300.
        trip.TimeF = 3600 + static_cast<int32_t>(Count("SELECT count(*) AS n FROM TripLog")) * 700;
        trip.TimeE = trip.TimeF + 600;
        trip.Driver = driver;
        trip.Vehicle = vehicle;
        trip.vin = "VIN";
        // One data-flow sample and one empty trouble-code frame per trip give each trip one row in
        // TripFlow and one in DtcFrame, which the driver deletion test counts afterwards.
        trip.DataFlowList = "0D ";
        trip.samples.push_back({0, 0.0f, "1A 00 01 "});
        trip.dtcFrames.push_back({});
        ASSERT_TRUE(StoreTrip(program.database(), trip));
    }

    // testProgram must stay declared before the two references below, since they are bound to its
    // members while the fixture is built.
    test::TestProgram testProgram;
    ProgramContext& program = testProgram.context;
    test::RecordingReporter& reporter = testProgram.reporter;
};

TEST_F(RecordDialogsTest, TwoRowsWithOneDeviceNumberLeaveOneDeviceWithTheLastName) {
    DeviceRecordsModel dialog(program);
    // A second New with the same device number does not add a device: Save keeps one D1, with the
    // name given last.
    dialog.New("D1", "first");
    dialog.New("D1", "second");
    // An empty name is stored as NULL, as the second query below checks.
    dialog.New("D2", "");
    EXPECT_TRUE(dialog.Save());
    ASSERT_EQ(program.devices().size(), 2u);
    EXPECT_EQ(program.devices()[0].Name, "second");
    EXPECT_EQ(Count("SELECT count(*) AS n FROM Device WHERE DeviceNo = 'D1' AND Name = 'second'"), 1);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM Device WHERE DeviceNo = 'D2' AND Name IS NULL"), 1);
    // Opened again, the rows are the list; an edited name is an update.
    DeviceRecordsModel again(program);
    // The empty name read back as NULL is shown as an empty cell.
    EXPECT_EQ(again.table().rows[1], (std::vector<std::string>{"D2", ""}));
    again.SetCell(1, 1, "van logger");
    // Column 0 of a row that already exists does not take the typed text, so the device number
    // stays D2 and only the name changes.
    again.SetCell(1, 0, "changed");  // the number is not edited in place
    EXPECT_TRUE(again.Save());
    EXPECT_EQ(program.devices()[1].DeviceNo, "D2");
    EXPECT_EQ(Count("SELECT count(*) AS n FROM Device WHERE Name = 'van logger'"), 1);
}

TEST_F(RecordDialogsTest, DeletedDriverTakesItsTripsButNotFuelOrActivity) {
    ASSERT_EQ(InsertDriver(program.database(), "A1", "Ann"), 1);
    ASSERT_EQ(InsertDriver(program.database(), "B1", "Bob"), 1);
    program.drivers() = {{"A1", "Ann"}, {"B1", "Bob"}};
    StoreTripOf("Ann", "Van");
    StoreTripOf("Bob", "Van");
    // The fuel entry is tied to the vehicle and the activity row to a device, so neither depends
    // on a driver.
    ASSERT_EQ(SaveFuelEntry(program.database(), {0, 20240305, "Van", 10.0f, 20.0f}), 1);
    ASSERT_EQ(program.database().ExecuteStatement(
                  "INSERT INTO ActivityLog (DateF, TimeF, iActive, Device) VALUES (1, 1, 1, 'D')", {}),
              1);

    DriverRecordsModel dialog(program);
    EXPECT_EQ(dialog.table().columns[0].heading, "Driver ID");
    // Row 0 is Ann, the first driver in the list.
    dialog.SetChecked(0, true);
    // A refused confirmation leaves every row in place and DeleteChecked returns false.
    reporter.confirmAnswer = false;
    EXPECT_FALSE(dialog.DeleteChecked(reporter));
    EXPECT_EQ(dialog.table().rows.size(), 2u);
    reporter.confirmAnswer = true;
    EXPECT_TRUE(dialog.DeleteChecked(reporter));
    // The confirmation text begins with a space.
    EXPECT_EQ(reporter.questions.back().substr(0, 27), " All trips and activities a");
    EXPECT_EQ(Count("SELECT count(*) AS n FROM TripLog"), 2);  // nothing before Save
    EXPECT_TRUE(dialog.Save());
    ASSERT_EQ(program.drivers().size(), 1u);
    EXPECT_EQ(program.drivers()[0].Name, "Bob");
    EXPECT_EQ(Count("SELECT count(*) AS n FROM Driver"), 1);
    // Deleting Ann removes her trip together with its flow and trouble-code rows, which leaves one
    // of each for Bob.
    EXPECT_EQ(Count("SELECT count(*) AS n FROM TripLog WHERE Driver = 'Ann'"), 0);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM TripLog WHERE Driver = 'Bob'"), 1);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM TripFlow"), 1);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM DtcFrame"), 1);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM FuelEntry"), 1);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM ActivityLog"), 1);
}

TEST_F(RecordDialogsTest, CancelAfterNewAndDeleteChangesNothingButNumbersStayUsed) {
    // The list and the table both hold vehicle 4, so the next number handed out is 5.
    program.vehicles() = {{4, "VIN4", "Van", 0}};
    ASSERT_EQ(InsertVehicle(program.database(), 4, "VIN4", "Van", 0), 1);
    {
        VehicleRecordsModel dialog(program);
        EXPECT_EQ(dialog.New("VIN5", "Car", 0), 5);
        dialog.SetChecked(0, true);
        EXPECT_TRUE(dialog.DeleteChecked(reporter));
        // Closed without Save.
    }
    EXPECT_EQ(program.vehicles().size(), 1u);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM Vehicle"), 1);
    VehicleRecordsModel dialog(program);
    // Number 5 is not handed out again, even though the dialog that took it was closed without
    // Save.
    EXPECT_EQ(dialog.New("VIN6", "Bus", 0), 6);
}

TEST_F(RecordDialogsTest, VehicleManufacturerIsTheBusTypeOfItsNameOrNone) {
    program.busTypes() = {{3, "Ford"}, {7, "Opel"}};
    VehicleRecordsModel dialog(program);
    // The manufacturer choices are the bus-type names, in list order.
    EXPECT_EQ(dialog.table().columns[VehicleRecordsModel::kManufacturerColumn].choices,
              (std::vector<std::string>{"Ford", "Opel"}));
    dialog.New("WVW1", "Van", 7);
    EXPECT_EQ(dialog.table().rows[0][VehicleRecordsModel::kManufacturerColumn], "Opel");
    dialog.New("WVW2", "Car", 0);
    // "Tesla" is not among the bus-type names, so the vehicle is stored with bus type 0.
    dialog.SetCell(1, VehicleRecordsModel::kManufacturerColumn, "Tesla");
    EXPECT_TRUE(dialog.Save());
    ASSERT_EQ(program.vehicles().size(), 2u);
    EXPECT_EQ(program.vehicles()[0].BusType, 7);
    EXPECT_EQ(program.vehicles()[1].BusType, 0);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM Vehicle WHERE Name = 'Car' AND BusType = 0 AND VIN = 'WVW2'"), 1);
}

// The odometer typed in the vehicle dialog: a reading with its day is kept (in km, typed in miles when
// the units are imperial), one without its day is refused and said; the list shows the reading with
// the trips since.
TEST_F(RecordDialogsTest, VehicleOdometerReadingNeedsItsDayAndShowsTheTripsSince) {
    program.vehicles() = {{4, "VIN4", "Van", 0}, {5, "VIN5", "Car", 0}};
    ASSERT_EQ(InsertVehicle(program.database(), 4, "VIN4", "Van", 0), 1);
    ASSERT_EQ(InsertVehicle(program.database(), 5, "VIN5", "Car", 0), 1);
    StoreTripOf("Ann", "Van");  // on 2024-03-05, no distance
    {
        VehicleRecordsModel dialog(program);
        EXPECT_EQ(dialog.table().columns[VehicleRecordsModel::kOdometerColumn].heading, "Odometer (km)");
        EXPECT_EQ(dialog.table().columns[VehicleRecordsModel::kOdometerDateColumn].heading, "on");
        dialog.SetCell(0, VehicleRecordsModel::kOdometerColumn, "1000");
        dialog.SetCell(0, VehicleRecordsModel::kOdometerDateColumn, "2024-03-01");
        dialog.SetCell(1, VehicleRecordsModel::kOdometerColumn, "500");
        // Row 1 has a reading without a date, so Save fails and says so once. Row 0's complete
        // reading is still written, as the first query after this block shows.
        EXPECT_FALSE(dialog.Save());
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_EQ(reporter.messages[0].text, "Type an odometer reading and its date together (YYYY-MM-DD).");
    }
    EXPECT_EQ(Count("SELECT count(*) AS n FROM Odometer WHERE Vehicle = 4 AND DateF = 20240301 AND Reading = 1000"), 1);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM Odometer WHERE Vehicle = 5"), 0);
    // The one stored trip, dated after the odometer reading, now has 12.4 km.
    ASSERT_EQ(program.database().ExecuteStatement("UPDATE TripLog SET Distance = 12.4"), 1);
    program.settings().Metric = 0;
    VehicleRecordsModel dialog(program);
    EXPECT_EQ(dialog.table().columns[VehicleRecordsModel::kOdometerColumn].heading, "Odometer (miles)");
    // A 1000 km reading is shown in miles: 1000 / 1.609344 = 621.37, shown as 621.
    EXPECT_EQ(dialog.table().rows[0][VehicleRecordsModel::kOdometerColumn], "621");
    EXPECT_EQ(dialog.table().rows[0][VehicleRecordsModel::kOdometerDateColumn], "2024-03-01");
    // The current figure adds the trips since the reading: 1000 + 12.4 = 1012.4 km, or 629.07
    // miles, shown as 629. The Car has no reading, so its cell is empty.
    EXPECT_EQ(dialog.table().rows[0][VehicleRecordsModel::kOdometerNowColumn], "629 miles");
    EXPECT_EQ(dialog.table().rows[1][VehicleRecordsModel::kOdometerNowColumn], "");
    // A reading shown as stored stays as stored; a new one in miles is kept in km.
    dialog.SetCell(1, VehicleRecordsModel::kOdometerColumn, "621.37");
    dialog.SetCell(1, VehicleRecordsModel::kOdometerDateColumn, "2024-03-02");
    EXPECT_TRUE(dialog.Save());
    EXPECT_EQ(Count("SELECT count(*) AS n FROM Odometer WHERE Vehicle = 4 AND Reading = 1000"), 1);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM Odometer WHERE Vehicle = 5 AND round(Reading) = 1000"), 1);
}

TEST_F(RecordDialogsTest, AChangedBusTypeIdIsANewBusTypeAndTheOldOneGoes) {
    ASSERT_EQ(InsertBusType(program.database(), 3, "Ford"), 1);
    program.busTypes() = {{3, "Ford"}};
    BusTypeRecordsModel dialog(program);
    // The ID column heading has a trailing space.
    EXPECT_EQ(dialog.table().columns[1].heading, "ID ");
    dialog.SetCell(0, 1, "9");
    // Save stores the edited ID 9 as a new bus type named Ford and removes ID 3.
    EXPECT_TRUE(dialog.Save());
    ASSERT_EQ(program.busTypes().size(), 1u);
    EXPECT_EQ(program.busTypes()[0].ID, 9);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM BusType WHERE ID = 9 AND BusName = 'Ford'"), 1);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM BusType WHERE ID = 3"), 0);
}

TEST_F(RecordDialogsTest, AFailedStatementLeavesItsListEntryAsTheDatabaseHasIt) {
    ASSERT_EQ(InsertDevice(program.database(), "D1", "old"), 1);
    program.devices() = {{"D1", "old"}, {"D9", "gone?"}};  // D9: listed, but the delete will fail
    // With the Device table dropped, every statement Save runs fails: the update of D1, the delete
    // of D9 and the insert of D2.
    ASSERT_EQ(program.database().ExecuteStatement("DROP TABLE Device", {}), 1);
    DeviceRecordsModel dialog(program);
    dialog.SetCell(0, 1, "new");
    dialog.SetChecked(1, true);
    dialog.DeleteChecked(reporter);
    dialog.New("D2", "added");
    // Clears earlier messages, so that only those raised by Save are counted.
    reporter.messages.clear();
    EXPECT_FALSE(dialog.Save());
    // After the failures the list stays as the database last had it: D1 keeps "old", D9 stays, and
    // D2 is not added.
    ASSERT_EQ(program.devices().size(), 2u);
    EXPECT_EQ(program.devices()[0].Name, "old");
    EXPECT_EQ(program.devices()[1].DeviceNo, "D9");
    EXPECT_EQ(reporter.messages.size(), 3u);  // each failure said
}

}  // namespace
}  // namespace odrik::vm
