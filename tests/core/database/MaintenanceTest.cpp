/*
 * Tests the maintenance calls. EvaluateMaintenance is checked alone, as a pure function of an
 * item, an odometer reading and a day. The store tests check the stored odometer reading, items,
 * their history of doings and their deletion. QueryOdometerKm combines a vehicle's one stored
 * reading with its trips. MarkMaintenanceDone moves an item's last doing and adds to its history,
 * which then feeds EvaluateMaintenance.
 */
#include <gtest/gtest.h>

#include "TripDatabaseFixture.h"
#include "core/database/Maintenance.h"
#include "core/database/TripStorage.h"

namespace odrik::test {
namespace {

// When an item is due, by distance, by months and by whichever comes first.
TEST(MaintenanceDueTest, DueSoonAtNinetyPercentAndOverdueOnceAnIntervalHasPassed) {
    // One row per case: the intervals, the odometer and today, then the distance, time and overall
    // states expected.
    struct Case {
        const char* what;
        double everyKm;
        int32_t everyMonths;
        double odometer;
        int32_t today;
        DueState byDistance, byTime, state;
    };
    // Last done on 2023-01-01 at 20,000 km; twelve months end on 2024-01-01 (365 days, 90% after
    // 328.5 of them: 2023-11-26 is day 329).
    const Case cases[] = {
        {"distance, well within", 10000, 0, 28999, 20240601, DueState::Ok, DueState::Ok, DueState::Ok},
        {"distance, at 90%", 10000, 0, 29000, 20230102, DueState::DueSoon, DueState::Ok, DueState::DueSoon},
        {"distance, reached", 10000, 0, 30000, 20230102, DueState::Overdue, DueState::Ok, DueState::Overdue},
        {"months, the day before 90%", 0, 12, 99999, 20231125, DueState::Ok, DueState::Ok, DueState::Ok},
        {"months, at 90%", 0, 12, 20000, 20231126, DueState::Ok, DueState::DueSoon, DueState::DueSoon},
        {"months, on the due day", 0, 12, 20000, 20240101, DueState::Ok, DueState::Overdue, DueState::Overdue},
        {"both, time first", 10000, 12, 21000, 20240102, DueState::Ok, DueState::Overdue, DueState::Overdue},
        {"both, distance first", 10000, 12, 29500, 20230201, DueState::DueSoon, DueState::Ok, DueState::DueSoon},
        {"both, the worse counts", 10000, 12, 31000, 20231201, DueState::Overdue, DueState::DueSoon, DueState::Overdue},
    };
    // Every case was last done on 20230101 at 20000 km. With everyKm 10000 it is due at 30000 km,
    // and 90% is reached at 29000, so 28999 is Ok, 29000 DueSoon and 30000 Overdue.
    for (const Case& c : cases) {
        MaintenanceItem item;
        item.everyKm = c.everyKm;
        item.everyMonths = c.everyMonths;
        item.lastDateF = 20230101;
        item.lastKm = 20000;
        // An interval of 0 never makes its side due. For example, 99999 km with everyKm 0 stays
        // Ok. The overall state is the worse side: Overdue distance with DueSoon time gives
        // Overdue.
        const MaintenanceDue due = EvaluateMaintenance(item, c.odometer, c.today);
        EXPECT_EQ(due.byDistance, c.byDistance) << c.what;
        EXPECT_EQ(due.byTime, c.byTime) << c.what;
        EXPECT_EQ(due.state, c.state) << c.what;
        // kmLeft exists only when a distance interval is set, and then equals 30000 minus the
        // odometer. At 31000 km that is -1000, so an overdue item goes negative.
        EXPECT_EQ(due.kmLeft.has_value(), c.everyKm > 0) << c.what;
        EXPECT_DOUBLE_EQ(due.kmLeft.value_or(30000 - c.odometer), 30000 - c.odometer) << c.what;
        // Whenever a due date is given it is twelve months after 20230101. The check also allows
        // it to be absent.
        EXPECT_EQ(due.dueDateF.value_or(20240101), 20240101) << c.what;
    }
}

// Store saves a trip at the fixed time 3600 on the given day, with its vehicle and distance set,
// and returns the ID the trip was stored under.
class MaintenanceStoreTest : public TripDatabaseTest {
protected:
    int32_t Store(int32_t dateF, const std::string& vehicle, float km) {
        TripRecord trip = MakeTrip(dateF, 3600, "");
        trip.Vehicle = vehicle;
        trip.Distance = km;
        EXPECT_TRUE(StoreTrip(db, trip)) << Said();
        return trip.ID;
    }
};

// The odometer is the reading plus the trips that started after its day: trips before it and on
// it, and other vehicles' trips, do not count.
TEST_P(MaintenanceStoreTest, OdometerIsTheReadingPlusTheVehiclesLaterTrips) {
    // Four Family car trips of 10, 7, 25 and 5 km, plus a Van trip on 20240305 that must never
    // count toward Family car.
    Store(20240229, "Family car", 10);
    Store(20240301, "Family car", 7);
    const int32_t later = Store(20240302, "Family car", 25);
    Store(20240310, "Family car", 5);
    Store(20240305, "Van", 100);
    EXPECT_FALSE(QueryOdometerReading(db, 1));
    // Without a reading, the odometer is the sum of the vehicle's trips: 10 + 7 + 25 + 5 = 47.
    // Van's 100 km is left out.
    EXPECT_DOUBLE_EQ(QueryOdometerKm(db, 1, "Family car").value_or(-1), 47);  // no reading: all its trips

    ASSERT_TRUE(SetOdometerReading(db, 1, {20240301, 50000}));
    // Only trips after 20240301 are added: 25 + 5 = 30 on top of 50000. The 20240229 and 20240301
    // trips do not count.
    EXPECT_DOUBLE_EQ(QueryOdometerKm(db, 1, "Family car").value_or(-1), 50030);
    // The listed trip IDs are left out of the sum, so dropping the 25 km trip gives 50005.
    EXPECT_DOUBLE_EQ(QueryOdometerKm(db, 1, "Family car", {later}).value_or(-1), 50005);
    // A new reading takes the old one's place.
    ASSERT_TRUE(SetOdometerReading(db, 1, {20240305, 60000}));
    // After 20240305 only the 5 km trip on 20240310 remains. Van's trip on that day does not
    // belong to this vehicle.
    EXPECT_DOUBLE_EQ(QueryOdometerKm(db, 1, "Family car").value_or(-1), 60005);
    EXPECT_EQ(CountRows("Odometer"), 1);
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

// Done records the date and reading as the last doing and in the history, which resets the item;
// deleting an item or a vehicle's upkeep takes its history along.
TEST_P(MaintenanceStoreTest, DoneResetsTheItemAndKeepsItsHistory) {
    // The fields are ID, vehicle, name, everyKm, everyMonths, last date and last km.
    // AddMaintenanceItem returns the new ID, which the test stores back into the record.
    MaintenanceItem oil{0, 1, "Oil change", 15000, 12, 20230101, 20000};
    oil.ID = AddMaintenanceItem(db, oil);
    ASSERT_GT(oil.ID, 0) << Said();
    const int32_t brakes = AddMaintenanceItem(db, {0, 1, "Brake fluid", 0, 24, 20220601, 0});
    const int32_t vanOil = AddMaintenanceItem(db, {0, 2, "Oil change", 30000, 0, 20230101, 0});
    ASSERT_GT(brakes, 0);
    ASSERT_GT(vanOil, 0);
    // 34000 km is 14000 of 15000 km since the last doing, past the 90% mark of 13500, so the item
    // is DueSoon. June is only five months in.
    EXPECT_EQ(EvaluateMaintenance(*QueryMaintenanceItem(db, oil.ID), 34000, 20230601).state, DueState::DueSoon);

    ASSERT_TRUE(MarkMaintenanceDone(db, oil.ID, {20230610, 34100}));
    const std::optional<MaintenanceItem> done = QueryMaintenanceItem(db, oil.ID);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->lastDateF, 20230610);
    EXPECT_DOUBLE_EQ(done->lastKm, 34100);
    // 34200 km is just 100 km after the new last doing, so the item is Ok again.
    EXPECT_EQ(EvaluateMaintenance(*done, 34200, 20230611).state, DueState::Ok);
    std::vector<MaintenanceDoneRecord> history;
    ASSERT_TRUE(QueryMaintenanceHistory(db, oil.ID, history));
    // The history holds the doing just marked and the start the item was added with, newest first.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].DateF, 20230610);
    EXPECT_EQ(history[1].DateF, 20230101);

    std::vector<MaintenanceItem> items;
    ASSERT_TRUE(QueryMaintenanceItems(db, 1, items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].Name, "Brake fluid");
    // Vehicle 0 lists the items of every vehicle: the two on vehicle 1 and the van's.
    ASSERT_TRUE(QueryMaintenanceItems(db, 0, items));
    EXPECT_EQ(items.size(), 3u);

    ASSERT_TRUE(DeleteMaintenanceItem(db, brakes));
    ASSERT_TRUE(SetOdometerReading(db, 1, {20230101, 20000}));
    // Deleting vehicle 1's upkeep removes its oil item, that item's history and the reading just
    // set. The van's item and its one history row (its start) remain.
    ASSERT_TRUE(DeleteVehicleUpkeep(db, 1));
    ASSERT_TRUE(QueryMaintenanceItems(db, 0, items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].ID, vanOil);
    EXPECT_EQ(CountRows("MaintenanceDone"), 1);
    EXPECT_EQ(CountRows("Odometer"), 0);
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

ODRIK_ON_BOTH_ENGINES(MaintenanceStoreTest);

}  // namespace
}  // namespace odrik::test
