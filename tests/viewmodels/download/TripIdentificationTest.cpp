/*
 * Checks TripIdentification, which offers the vehicle and driver names behind a blank first entry
 * and shows one new trip at a time. On Apply it writes the selected names into the fixture's
 * records, and ApplyToAll writes them into every new trip. New vehicles and drivers are stored in
 * the database, appended to the fixture's lists and announced through the refresh callback. Trips
 * that carry an ID or are marked removed are not shown.
 */
#include <gtest/gtest.h>

#include "core/database/CTripDatabase.h"
#include "core/database/CatalogueLoading.h"
#include "support/TestSupport.h"
#include "viewmodels/download/TripIdentification.h"

namespace odrik {
namespace {

class TripIdentificationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(database.OpenTripDatabase(folder.File("trip.db")));
        vehicles = {{3, "VIN3", "Golf", 0}, {5, "VIN5", "Transit", 0}};
        drivers = {{"D1", "Anna"}, {"D2", "Ben"}};
        // Three trips start at 08:00, 08:01 and 08:02, with VINs ending in 0, 1 and 2.
        for (int i = 0; i < 3; ++i) {
            TripRecord trip;
            trip.DateF = 20120529;
            trip.TimeF = 8 * 3600 + i * 60;
            trip.vin = "1HGCM82633A00435" + std::to_string(i);
            records.push_back(trip);
        }
    }

    TripIdentification Identify() {
        // The last member is the refresh callback, which counts its calls in refreshes.
        return TripIdentification(records, {database, vehicles, drivers, vehicleCounter, [this] { ++refreshes; }});
    }

    test::TempDir folder;
    test::RecordingReporter reporter;
    CTripDatabase database{reporter};
    VehicleList vehicles;
    DriverList drivers;
    int32_t vehicleCounter = 0;
    int refreshes = 0;
    std::vector<TripRecord> records;
};

TEST_F(TripIdentificationTest, ShowsEachTripWithBlankFirstChoices) {
    TripIdentification identification = Identify();
    EXPECT_EQ(identification.VehicleChoices(), (std::vector<std::string>{" ", "Golf", "Transit"}));
    EXPECT_EQ(identification.DriverChoices(), (std::vector<std::string>{" ", "Anna", "Ben"}));
    // After one Apply the second trip is shown: TimeF 8×3600+60 reads 08:01:00 and its VIN ends in
    // 1.
    identification.Apply();
    const auto texts = identification.Texts();
    EXPECT_EQ(texts[0], "Unidentified vehicles and drivers detected! Select from the");
    EXPECT_EQ(texts[2], "Trip 2 of 3");
    EXPECT_EQ(texts[3], "Trip start time:   2012-05-29 08:01:00");
    EXPECT_EQ(texts[4], "VIN: 1HGCM82633A004351");
}

TEST_F(TripIdentificationTest, ApplyGivesEachTripItsOwnChoiceAndClosesAfterTheLast) {
    TripIdentification identification = Identify();
    // Index 1 is Golf and index 2 is Ben. Below, index 0 stores the blank " ", and no selection
    // leaves the name as "".
    identification.SelectVehicle(1);
    identification.SelectDriver(2);
    identification.Apply();
    identification.SelectVehicle(0);  // the blank entry
    identification.SelectDriver(0);
    identification.Apply();
    EXPECT_TRUE(identification.IsOpen());
    identification.SelectVehicle(std::nullopt);  // no selection
    identification.SelectDriver(1);
    identification.Apply();
    EXPECT_FALSE(identification.IsOpen());

    EXPECT_EQ(records[0].Vehicle, "Golf");
    EXPECT_EQ(records[0].Driver, "Ben");
    EXPECT_EQ(records[1].Vehicle, " ");
    EXPECT_EQ(records[1].Driver, " ");
    EXPECT_EQ(records[2].Vehicle, "");
    EXPECT_EQ(records[2].Driver, "Anna");
}

TEST_F(TripIdentificationTest, ApplyToAllOverwritesTripsAlreadyApplied) {
    TripIdentification identification = Identify();
    // ApplyToAll also overwrites the first trip, which was already applied with Golf.
    identification.SelectVehicle(1);
    identification.Apply();
    identification.SelectVehicle(2);
    identification.SelectDriver(1);
    identification.ApplyToAll();
    EXPECT_FALSE(identification.IsOpen());
    for (const TripRecord& trip : records) {
        EXPECT_EQ(trip.Vehicle, "Transit");
        EXPECT_EQ(trip.Driver, "Anna");
    }
}

TEST_F(TripIdentificationTest, StoredNamesAreSelectedIgnoringCase) {
    // Stored names are matched without case, so "TRANSIT" and "ben" each select index 2, and Apply
    // writes the list's spelling. An unknown name selects nothing, and Close leaves that trip's
    // name as it was.
    records[0].Vehicle = "TRANSIT";
    records[0].Driver = "ben";
    records[1].Vehicle = "Unknown car";
    TripIdentification identification = Identify();
    EXPECT_EQ(identification.VehicleSelection(), std::optional<size_t>(2));
    EXPECT_EQ(identification.DriverSelection(), std::optional<size_t>(2));
    identification.Apply();
    EXPECT_EQ(records[0].Vehicle, "Transit");  // the list's spelling
    EXPECT_EQ(identification.VehicleSelection(), std::nullopt);
    identification.Close();
    EXPECT_EQ(records[1].Vehicle, "Unknown car");  // not applied: kept
}

TEST_F(TripIdentificationTest, NewVehicleAndDriverAreStoredListedAndSelectedForTheTripShown) {
    TripIdentification identification = Identify();
    identification.SelectVehicle(1);
    // NewVehicle and NewDriver each refresh once, so refreshes is 2. The new vehicle gets ID 6,
    // one past the highest ID, 5, and the VIN of the trip shown. The database holds only these
    // two, since the fixture's own lists were never stored.
    ASSERT_TRUE(identification.NewVehicle(identification.Current().vin, "Van", 2));
    ASSERT_TRUE(identification.NewDriver("D3", "Cleo"));
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(identification.VehicleChoices().back(), "Van");
    EXPECT_EQ(identification.VehicleSelection(), std::optional<size_t>(3));
    EXPECT_EQ(identification.DriverSelection(), std::optional<size_t>(3));
    identification.Apply();
    EXPECT_EQ(records[0].Vehicle, "Van");
    EXPECT_EQ(records[0].Driver, "Cleo");
    ASSERT_EQ(vehicles.size(), 3u);
    EXPECT_EQ(vehicles.back().ID, 6);  // after the highest number in the list
    EXPECT_EQ(vehicles.back().VIN, "1HGCM82633A004350");

    VehicleList storedVehicles;
    DriverList storedDrivers;
    ASSERT_TRUE(LoadVehicles(database, storedVehicles));
    ASSERT_TRUE(LoadDrivers(database, storedDrivers));
    ASSERT_EQ(storedVehicles.size(), 1u);
    EXPECT_EQ(storedVehicles[0].Name, "Van");
    EXPECT_EQ(storedVehicles[0].BusType, 2);
    ASSERT_EQ(storedDrivers.size(), 1u);
    EXPECT_EQ(storedDrivers[0].DriverID, "D3");
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(TripIdentificationTest, ANewDriverWithoutAnIdGetsOneFromTheName) {
    // "Cleo" is already taken as a driver ID, so the new driver named Cleo gets a different one.
    drivers.push_back({"Cleo", "Someone else"});
    TripIdentification identification = Identify();
    ASSERT_TRUE(identification.NewDriver("", "Cleo"));
    EXPECT_EQ(drivers.back().Name, "Cleo");
    EXPECT_FALSE(drivers.back().DriverID.empty());
    EXPECT_NE(drivers.back().DriverID, "Cleo");  // taken: made unique
}

TEST_F(TripIdentificationTest, TripsStoredBeforeAreNotAskedForAndKeepTheirNames) {
    // Trip 0 has an ID and trip 2 is removed, so only trip 1 is shown ("Trip 1 of 1"), and
    // ApplyToAll names only it.
    records[0].ID = 17;
    records[0].Vehicle = "Golf";
    records[2].removed = true;
    TripIdentification identification = Identify();
    ASSERT_TRUE(identification.IsOpen());
    EXPECT_EQ(identification.Texts()[2], "Trip 1 of 1");
    EXPECT_EQ(identification.Current().vin, records[1].vin);
    identification.SelectVehicle(2);
    identification.ApplyToAll();
    EXPECT_EQ(records[0].Vehicle, "Golf");
    EXPECT_EQ(records[1].Vehicle, "Transit");
    EXPECT_EQ(records[2].Vehicle, "");

    // With an ID on every trip, no trip is new.
    for (TripRecord& trip : records) trip.ID = 1;
    EXPECT_FALSE(Identify().IsOpen());  // nothing new: nothing to name
}

TEST_F(TripIdentificationTest, ApplyToAllJoinsVinsOnlyWhenTheNewTripsCarrySeveral) {
    // The default VINs all differ, so ApplyToAll joins VINs. Below, an empty VIN, a VIN differing
    // only in case, and a different VIN on a stored trip do not count as other cars.
    EXPECT_TRUE(Identify().ApplyToAllJoinsVins());
    for (TripRecord& trip : records) trip.vin = "VIN3";
    records[1].vin = "";      // no VIN: no other car
    records[2].vin = "vin3";  // the same, spelt otherwise
    EXPECT_FALSE(Identify().ApplyToAllJoinsVins());
    records[2].vin = "VIN9";
    records[2].ID = 4;  // stored before: not joined
    EXPECT_FALSE(Identify().ApplyToAllJoinsVins());
}

}  // namespace
}  // namespace odrik
