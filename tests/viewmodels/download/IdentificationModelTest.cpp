/*
 * Checks IdentificationModel, which steps through the new trips one at a time. For each trip it
 * preselects the vehicle whose VIN matches, and on Apply it writes the chosen names into the
 * records. The model works on the fixture's records, vehicle list, driver list and counter, and
 * changes them in place, so the fixture can read back both the names applied and any vehicles
 * added.
 */
#include <gtest/gtest.h>

#include "core/database/CTripDatabase.h"
#include "support/TestSupport.h"
#include "viewmodels/download/IdentificationModel.h"

namespace odrik::vm {
namespace {

class IdentificationModelTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(database.OpenTripDatabase(folder.File("trip.db")));
        vehicles = {{3, "WVWZZZ1KZ8W000001", "Golf", 0}, {5, "WF0XXXTTGXAB00002", "Transit", 0}};
        drivers = {{"D1", "Anna"}};
    }

    TripRecord Trip(const std::string& vin, const std::string& vehicle = "") {
        TripRecord trip;
        trip.DateF = 20120529;
        trip.vin = vin;
        trip.Vehicle = vehicle;
        return trip;
    }

    // The last member is left empty here; in TripIdentificationTest that place holds a callback
    // counted as a refresh.
    IdentificationModel Identify() { return IdentificationModel(records, {database, vehicles, drivers, counter, {}}); }

    test::TempDir folder;
    test::RecordingReporter reporter;
    CTripDatabase database{reporter};
    VehicleList vehicles;
    DriverList drivers;
    int32_t counter = 0;
    std::vector<TripRecord> records;
};

TEST_F(IdentificationModelTest, NewTripWithAKnownVinShowsThatVehicleAndOthersShowNoChoice) {
    // The expected indexes count the blank first entry, so 2 is Transit and 1 is Golf. VINs match
    // without case, as the lower-case Transit VIN shows. An empty or unknown VIN gives no
    // selection. The fourth trip already names Transit and keeps it despite its Golf VIN.
    records = {Trip("wf0xxxttgxab00002"), Trip(""), Trip("UNKNOWNVIN0000000"), Trip("WVWZZZ1KZ8W000001", "Transit"),
               Trip("WVWZZZ1KZ8W000001")};
    IdentificationModel model = Identify();
    const std::optional<size_t> expected[] = {2, std::nullopt, std::nullopt, 2, 1};
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(model.IsOpen());
        EXPECT_EQ(model.VehicleSelection(), expected[i]);
        EXPECT_EQ(model.DriverSelection(), std::nullopt);
        // Index 0 is the blank entry, so this trip's vehicle is stored as " ".
        if (i == 4) model.SelectVehicle(0);  // the user can still change it
        model.Apply();
    }
    EXPECT_FALSE(model.IsOpen());
    EXPECT_EQ(records[0].Vehicle, "Transit");
    // No selection leaves the name empty.
    EXPECT_EQ(records[1].Vehicle, "");
    EXPECT_EQ(records[3].Vehicle, "Transit") << "a trip with a vehicle keeps it";
    EXPECT_EQ(records[4].Vehicle, " ");
}

TEST_F(IdentificationModelTest, NewVehicleIsChosenForItsTripAndEveryLaterTripOfItsVin) {
    records = {Trip("1HGCM82633A004351"), Trip(""), Trip("1HGCM82633A004351")};
    IdentificationModel model = Identify();
    EXPECT_EQ(model.CurrentVin(), "1HGCM82633A004351");
    // NewVehicle appends the vehicle to the choices at index 3, after the blank, Golf and Transit,
    // and selects it for the trip shown. The VIN is stored with it, so the third trip, which has
    // the same VIN, is preselected to it.
    ASSERT_TRUE(model.NewVehicle(model.CurrentVin(), "Van", 0));
    EXPECT_EQ(model.VehicleChoices().back(), "Van");
    EXPECT_EQ(model.VehicleSelection(), std::optional<size_t>(3));
    EXPECT_EQ(vehicles.back().VIN, "1HGCM82633A004351");
    model.Apply();
    EXPECT_EQ(model.VehicleSelection(), std::nullopt);  // no VIN: nothing to go by
    model.Apply();
    EXPECT_EQ(model.VehicleSelection(), std::optional<size_t>(3));
    model.Apply();
    EXPECT_EQ(records[0].Vehicle, "Van");
    EXPECT_EQ(records[2].Vehicle, "Van");
}

TEST_F(IdentificationModelTest, ApplyToAllAsksFirstOverTripsOfSeveralVins) {
    records = {Trip("WVWZZZ1KZ8W000001"), Trip("WF0XXXTTGXAB00002")};
    // The question is asked only when the new trips carry more than one VIN. An empty VIN does not
    // count as another car, so that case gives an empty question.
    EXPECT_EQ(Identify().ApplyToAllQuestion(),
              "These trips come from more than one car (their VINs differ). Give all of them this vehicle and driver?");
    records = {Trip("WVWZZZ1KZ8W000001"), Trip("")};
    EXPECT_EQ(Identify().ApplyToAllQuestion(), "");
}

}  // namespace
}  // namespace odrik::vm
