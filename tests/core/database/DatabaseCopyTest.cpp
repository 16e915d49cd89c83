/*
 * Tests copying one trip database into another. The fixture opens a second database, pc, at
 * dir.File("pc.db") beside the fixture's db, and Copy runs CopyTripDatabase from pc into db.
 * VehicleHere and History read back what the copy left in db, by vehicle name and by item. The
 * test fills both sides with vehicles whose numbers clash, copies once and checks the counts and
 * values. It then copies again and expects nothing more.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "TripDatabaseFixture.h"
#include "core/database/CatalogueLoading.h"
#include "core/database/DatabaseCopy.h"
#include "core/database/Maintenance.h"
#include "core/database/RecordMaintenance.h"

namespace odrik::test {
namespace {

// A PC's file copied into this database (a file, or a fleet's server), which already has vehicles of
// its own under other numbers.
class DatabaseCopyTest : public TripDatabaseTest {
protected:
    // pc reports through the fixture's reporter, so anything it says shows up in
    // reporter.messages, which the test expects to stay empty.
    DatabaseCopyTest() : pc(reporter) {}

    void SetUp() override {
        TripDatabaseTest::SetUp();
        // When the base SetUp skipped this run, pc stays unopened and gtest does not run the test
        // body.
        if (IsSkipped()) return;
        ASSERT_TRUE(pc.OpenTripDatabase(dir.File("pc.db"))) << Said();
    }

    CopyResult Copy() {
        // Nobody sets the flag, so the copy is never cancelled. The empty braces give the third
        // parameter its default-constructed value.
        const std::atomic<bool> cancel{false};
        return CopyTripDatabase(pc, db, {}, cancel);
    }

    int32_t VehicleHere(const std::string& name) {
        VehicleList vehicles;
        EXPECT_TRUE(LoadVehicles(db, vehicles));
        const auto found =
            std::find_if(vehicles.begin(), vehicles.end(), [&](const VehicleRecord& v) { return v.Name == name; });
        // A name with no vehicle gives 0, which callers reject with ASSERT_NE before using the
        // number.
        return found == vehicles.end() ? 0 : found->ID;
    }

    std::vector<MaintenanceDoneRecord> History(int32_t item) {
        std::vector<MaintenanceDoneRecord> history;
        EXPECT_TRUE(QueryMaintenanceHistory(db, item, history));
        return history;
    }

    CTripDatabase pc;
};

// Readings and items follow their vehicle by name, whatever its number here; an item on both sides
// gains the times done it lacked, the latest becoming its last doing; a later reading here stays;
// a second copy adds nothing.
TEST_P(DatabaseCopyTest, UpkeepFollowsItsVehicleByNameAndASecondCopyAddsNothing) {
    // pc numbers Family car 1 and Van 2, while db has Truck at 1 and Van at 7. Family car
    // therefore cannot keep its number, and Van must be matched by name to 7.
    ASSERT_EQ(InsertVehicle(pc, 1, "", "Family car", 0), 1);
    ASSERT_EQ(InsertVehicle(pc, 2, "", "Van", 0), 1);
    ASSERT_EQ(InsertVehicle(db, 1, "", "Truck", 0), 1);
    ASSERT_EQ(InsertVehicle(db, 7, "", "Van", 0), 1);

    ASSERT_TRUE(SetOdometerReading(pc, 1, {20240301, 50000}));
    ASSERT_TRUE(SetOdometerReading(pc, 2, {20240101, 9000}));
    // db's Van reading (20240201) is later than pc's (20240101), so it stays. Only Family car's
    // reading is counted as copied.
    ASSERT_TRUE(SetOdometerReading(db, 7, {20240201, 9500}));
    const int32_t oil = AddMaintenanceItem(pc, {0, 1, "Oil change", 15000, 12, 20230101, 20000});
    ASSERT_TRUE(MarkMaintenanceDone(pc, oil, {20230610, 34100}));
    const int32_t tyres = AddMaintenanceItem(pc, {0, 2, "Tyres", 40000, 0, 20220101, 0});
    ASSERT_TRUE(MarkMaintenanceDone(pc, tyres, {20240115, 8800}));
    const int32_t tyresHere = AddMaintenanceItem(db, {0, 7, "Tyres", 40000, 0, 20220101, 0});
    ASSERT_GT(tyresHere, 0) << Said();

    const CopyResult first = Copy();
    ASSERT_TRUE(first.ok) << Said();
    EXPECT_EQ(first.odometerReadings, 1);
    EXPECT_EQ(first.maintenanceItems, 1);
    // Oil is the only new item, because pc's Tyres matches db's Tyres on Van. Oil brings its start
    // (20230101) and its doing (20230610). Tyres shares the start 20220101 with the item here, so
    // only 20240115 is added.
    EXPECT_EQ(first.maintenanceDone, 3);  // the oil change's two, the tyres' later one

    const int32_t family = VehicleHere("Family car");
    ASSERT_NE(family, 0);
    // Number 1 already belongs to Truck, so the copied Family car must land under another number.
    EXPECT_NE(family, 1) << "the number is the Truck's here";
    const std::optional<OdometerReading> reading = QueryOdometerReading(db, family);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->DateF, 20240301);
    EXPECT_DOUBLE_EQ(reading->km, 50000);
    EXPECT_DOUBLE_EQ(QueryOdometerReading(db, 7).value_or(OdometerReading{}).km, 9500);
    // Truck gets nothing from pc's vehicle 1, because readings follow the name and not the number.
    EXPECT_FALSE(QueryOdometerReading(db, 1));

    std::vector<MaintenanceItem> items;
    ASSERT_TRUE(QueryMaintenanceItems(db, family, items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Name, "Oil change");
    EXPECT_EQ(items[0].everyMonths, 12);
    EXPECT_EQ(items[0].lastDateF, 20230610);
    EXPECT_DOUBLE_EQ(items[0].lastKm, 34100);
    EXPECT_EQ(History(items[0].ID).size(), 2u);
    const std::optional<MaintenanceItem> tyresNow = QueryMaintenanceItem(db, tyresHere);
    ASSERT_TRUE(tyresNow);
    EXPECT_EQ(tyresNow->lastDateF, 20240115);
    EXPECT_DOUBLE_EQ(tyresNow->lastKm, 8800);
    // The local Tyres item now has its own start plus the copied 20240115, which also became its
    // last doing.
    EXPECT_EQ(History(tyresHere).size(), 2u);
    ASSERT_TRUE(QueryMaintenanceItems(db, 1, items));
    EXPECT_TRUE(items.empty());

    const CopyResult second = Copy();
    ASSERT_TRUE(second.ok) << Said();
    // Every doing and item already matches, so a repeat copy reports zero of each. The row counts
    // show nothing was duplicated: 2 items (Tyres, Oil) and 4 doings (2 each).
    EXPECT_EQ(second.odometerReadings + second.maintenanceItems + second.maintenanceDone, 0);
    EXPECT_EQ(CountRows("MaintenanceItem"), 2);
    EXPECT_EQ(CountRows("MaintenanceDone"), 4);
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

ODRIK_ON_BOTH_ENGINES(DatabaseCopyTest);

}  // namespace
}  // namespace odrik::test
