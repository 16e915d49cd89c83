/*
 * Tests the report queries: trip lists filtered by vehicle, driver, device and date; the grouped
 * trip summary; a trip's samples and frames; frames across a whole trip list; fuel entries; and
 * activities. Each test stores rows through StoreTrip, SaveFuelEntry or plain SQL, then reads them
 * back with the query under test and compares IDs, order or fields. Store builds a trip with
 * MakeTrip and sets its vehicle and driver. TripIds reduces a QueryTrips result to the trip IDs in
 * the order they were returned.
 */
#include <gtest/gtest.h>

#include "TripDatabaseFixture.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/ReportQueries.h"
#include "core/database/TripStorage.h"

namespace odrik::test {
namespace {

class ReportQueriesTest : public TripDatabaseTest {
protected:
    // Stores a trip of `vehicle` and `driver` and returns its ID.
    int32_t Store(int32_t dateF, int32_t timeF, const std::string& vehicle, const std::string& driver,
                  const std::string& vin = "1HGCM82633A004352") {
        TripRecord trip = MakeTrip(dateF, timeF, vin);
        trip.Vehicle = vehicle;
        trip.Driver = driver;
        EXPECT_TRUE(StoreTrip(db, trip)) << Said();
        return trip.ID;
    }

    std::vector<int32_t> TripIds(const std::string& vehicle, const std::string& driver, int32_t from, int32_t to) {
        // If the query appended instead of replacing, the blank record would show up as an extra
        // leading ID.
        std::vector<TripRecord> trips = {TripRecord{}};  // the query empties the list first
        EXPECT_TRUE(QueryTrips(db, trips, vehicle, driver, "", from, to));
        std::vector<int32_t> ids;
        ids.reserve(trips.size());
        for (const TripRecord& trip : trips) ids.push_back(trip.ID);
        return ids;
    }
};

TEST_P(ReportQueriesTest, TripFiltersAndDateRange) {
    // Times and dates are chosen so that the expected order shows. On 20120529 the trips sort as
    // early (100), unnamed (300), van (500). before falls on the day earlier and after on the day
    // later.
    const int32_t van = Store(20120529, 500, "Shop's van", "Ann");
    const int32_t early = Store(20120529, 100, "Pickup", "Bob");
    const int32_t unnamed = Store(20120529, 300, "", "");
    const int32_t before = Store(20120528, 86000, "Shop's van", "Ann");
    const int32_t after = Store(20120530, 0, "Pickup", "Ann");

    struct Case {
        std::string vehicle;
        std::string driver;
        int32_t from;
        int32_t to;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        // An empty filter adds no condition, so trips without a vehicle are listed too. The pages
        // turn their "All" entry into an empty filter: a text "All" is a name like any other.
        {"", "", 20120529, 20120529, {early, unnamed, van}},
        {"All", "", 20120529, 20120529, {}},
        {"", "All", 20120529, 20120529, {}},
        {"Shop's van", "", 20120101, 20121231, {before, van}},
        {"shop's van", "", 20120101, 20121231, {}},
        {"", "Ann", 20120101, 20121231, {before, van, after}},
        {"Pickup", "Ann", 20120101, 20121231, {after}},
        {"", "", 20120530, 20120529, {}},
    };
    // IDs come back by date, then time. Vehicle names match case-sensitively, so "shop's van"
    // finds nothing, and a from date after the to date gives an empty list.
    for (const Case& c : cases) {
        EXPECT_EQ(TripIds(c.vehicle, c.driver, c.from, c.to), c.expected) << c.vehicle << "/" << c.driver;
    }
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

TEST_P(ReportQueriesTest, DeviceFilterMatchesTheTripsDevice) {
    TripRecord trip = MakeTrip(20120529, 100, "");
    trip.Device = "Logger 1";
    ASSERT_TRUE(StoreTrip(db, trip));
    std::vector<TripRecord> trips;
    // Only the trip's own device matches, so another device name gives an empty list.
    ASSERT_TRUE(QueryTrips(db, trips, "", "", "Logger 2", 20120529, 20120529));
    EXPECT_TRUE(trips.empty());
    ASSERT_TRUE(QueryTrips(db, trips, "", "", "Logger 1", 20120529, 20120529));
    EXPECT_EQ(trips.size(), 1u);
}

TEST_P(ReportQueriesTest, SummaryGroupsByVinVehicleAndDriver) {
    auto store = [&](const std::string& vin, const std::string& vehicle, const std::string& driver, float fuel,
                     int avgSpeed, int maxSpeed, float distance) {
        // Each trip is stored at 100 times the number of trips already there, which gives all six
        // distinct times on one day.
        TripRecord trip = MakeTrip(20120529, static_cast<int32_t>(CountRows("TripLog")) * 100, vin);
        trip.Vehicle = vehicle;
        trip.Driver = driver;
        trip.Fuel = fuel;
        trip.FuelMPG = fuel * 2;
        trip.AvgSpeed = avgSpeed;
        trip.MaxSpeed = maxSpeed;
        trip.Distance = distance;
        trip.IdleTime = 60;
        trip.DecelerationHard = 1;
        trip.FuleUsed = 3.0f;
        ASSERT_TRUE(StoreTrip(db, trip));
    };
    store("VIN2", "Van", "Ann", 7.5f, 50, 90, 10.25f);
    store("VIN2", "Van", "Ann", 8.2f, 55, 120, 5.5f);
    store("VIN1", "Car", "Bob", 6.0f, 40, 80, 1.0f);
    // The six trips form four groups: VIN2/Van/Ann (two trips), VIN1/Car/Bob, and, with no VIN,
    // Car/Ann and Car/Bob (two trips).
    store("", "Car", "Ann", 5.0f, 30, 60, 2.0f);
    store("", "Car", "Bob", 4.0f, 20, 50, 3.0f);
    store("", "Car", "Bob", 0.0f, 21, 70, 4.0f);

    std::vector<TripRecord> groups;
    ASSERT_TRUE(QueryTripSummary(db, groups, "", "", "", 20120529, 20120529));
    ASSERT_EQ(groups.size(), 4u);
    // Ordered by VIN first: trips without one come first, grouped by vehicle and driver.
    EXPECT_EQ(groups[0].Driver, "Ann");
    EXPECT_EQ(groups[1].Driver, "Bob");
    EXPECT_EQ(groups[1].vin, "");
    EXPECT_EQ(groups[1].AvgSpeed, 20);  // 20.5
    // Fuel is averaged over both trips, including the 0.0 one: (4.0 + 0.0) / 2 = 2.0.
    EXPECT_FLOAT_EQ(groups[1].Fuel, 2.0f);
    EXPECT_EQ(groups[2].vin, "VIN1");

    const TripRecord& van = groups[3];
    EXPECT_EQ(van.Vehicle, "Van");
    // Fuel and FuelMPG are means: (7.5 + 8.2) / 2 = 7.85 and (15 + 16.4) / 2 = 15.7. AvgSpeed (50
    // + 55) / 2 = 52.5 comes back as 52, and MaxSpeed is the larger, 120.
    EXPECT_NEAR(van.Fuel, 7.85f, 1e-5);
    EXPECT_NEAR(van.FuelMPG, 15.7f, 1e-5);
    EXPECT_EQ(van.AvgSpeed, 52);
    EXPECT_EQ(van.MaxSpeed, 120);
    // Distance, IdleTime and DecelerationHard are summed: 10.25 + 5.5, 60 + 60 and 1 + 1. FuleUsed
    // and ID are 0 in a group even though each trip had 3.0.
    EXPECT_FLOAT_EQ(van.Distance, 15.75f);
    EXPECT_EQ(van.IdleTime, 120);
    EXPECT_EQ(van.DecelerationHard, 2);
    EXPECT_EQ(van.FuleUsed, 0.0f);
    EXPECT_EQ(van.ID, 0);

    ASSERT_TRUE(QueryTripSummary(db, groups, "Car", "Bob", "", 20120529, 20120529));
    // Filtering on Car and Bob leaves the VIN1 group and the one without a VIN.
    EXPECT_EQ(groups.size(), 2u);
}

// The thresholds a trip's events were counted with stay with it; a database written before they
// were kept gets their columns when opened, and its trips do not know theirs.
TEST_P(ReportQueriesTest, TripsKeepTheThresholdsTheirEventsWereCountedWith) {
    TripRecord earlier = MakeTrip(20120529, 100, "");
    ASSERT_TRUE(StoreTrip(db, earlier));
    for (const char* column :
         {"CountedAccelerationHard", "CountedAccelerationExtreme", "CountedBrakingHard", "CountedBrakingExtreme"}) {
        // Dropping the four columns makes TripLog look like a table from before thresholds were
        // kept. Reopening the database must add the columns back.
        ASSERT_EQ(db.ExecuteStatement(std::string("ALTER TABLE TripLog DROP COLUMN ") + column, {}), 1) << Said();
    }
    db.Close();
    CTripDatabase reopened(reporter);
    ASSERT_TRUE(reopened.OpenTripDatabase(choice)) << Said();
    TripRecord counted = MakeTrip(20120529, 200, "");
    // The four thresholds, in the order checked below, and the flag that marks them as known.
    counted.countedWith = {0.30f, 0.45f, 0.40f, 0.50f, true};
    ASSERT_TRUE(StoreTrip(reopened, counted)) << Said();

    std::vector<TripRecord> trips;
    ASSERT_TRUE(QueryTrips(reopened, trips, "", "", "", 20120529, 20120529));
    ASSERT_EQ(trips.size(), 2u);
    // trips[0] is the earlier trip at time 100. It was stored without the columns, so its
    // thresholds stay unknown.
    EXPECT_FALSE(trips[0].countedWith.known);
    const EventThresholds& kept = trips[1].countedWith;
    EXPECT_TRUE(kept.known);
    EXPECT_EQ(
        std::vector<float>({kept.accelerationHard, kept.accelerationExtreme, kept.brakingHard, kept.brakingExtreme}),
        std::vector<float>({0.30f, 0.45f, 0.40f, 0.50f}));
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

TEST_P(ReportQueriesTest, SamplesAndFramesOfOneTripInStoredOrder) {
    TripRecord first = MakeTrip(20120529, 100, "", 300);
    TripRecord second = MakeTrip(20120529, 200, "", 2);
    // Two freeze frames, stored in this order, which the query must keep.
    second.freezeFrames = {{1, 1, "0D ", "20 "}, {1, 2, "0D ", "10 "}};
    ASSERT_TRUE(StoreTrip(db, first));
    ASSERT_TRUE(StoreTrip(db, second));

    // The seed entry must be replaced by the 300 stored samples, not added to them.
    TripSampleList samples = {{1, 0.0f, "01 "}};
    ASSERT_TRUE(QueryTripSamples(db, samples, first.ID));
    ASSERT_EQ(samples.size(), 300u);
    for (size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(samples[i].Flow, first.samples[i].Flow) << i;
    // Samples come back in stored order, so index 129 and index 130 carry the speeds MakeTrip gave
    // those positions.
    EXPECT_EQ(samples[129].Speed, 129);
    EXPECT_EQ(samples[130].Speed, 0);

    std::vector<FreezeFrameRecord> frames;
    ASSERT_TRUE(QueryFreezeFrames(db, frames, second.ID));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].frameval, "20 ");
    EXPECT_EQ(frames[1].TimeF, 2);

    // A number above both trip IDs belongs to no trip. The query still succeeds and empties the
    // list.
    ASSERT_TRUE(QueryTripSamples(db, samples, first.ID + second.ID + 1));
    EXPECT_TRUE(samples.empty());
}

// The frames of a whole list come in two statements, each trip's in stored order and on its own
// trip; a trip outside the filters brings none.
TEST_P(ReportQueriesTest, TripsWithFramesGetTheFramesOfEachTrip) {
    TripRecord first = MakeTrip(20120529, 100, "", 1);
    TripRecord second = MakeTrip(20120529, 200, "", 1);
    // outside is dated 20120601, past the 20120531 end of the range, so neither it nor its frames
    // may appear.
    TripRecord outside = MakeTrip(20120601, 100, "", 1);
    first.dtcFrames = {{1, 1, "01 33 ", ""}, {1, 2, "", "02 44 03 55 "}};
    second.freezeFrames = {{1, 1, "0D ", "20 "}, {1, 2, "0D ", "10 "}};
    outside.freezeFrames = {{1, 3, "0D ", "30 "}};
    outside.dtcFrames = {{1, 3, "04 66 ", ""}};
    for (TripRecord* trip : {&first, &second, &outside}) ASSERT_TRUE(StoreTrip(db, *trip));

    std::vector<TripRecord> trips;
    ASSERT_TRUE(QueryTripsWithFrames(db, trips, "", "", "", 20120529, 20120531));
    ASSERT_EQ(trips.size(), 2u);
    // trips[0] is first (time 100), holding only trouble-code frames. trips[1] is second, holding
    // only freeze frames.
    ASSERT_EQ(trips[0].dtcFrames.size(), 2u);
    EXPECT_EQ(trips[0].dtcFrames[0].SaveFrame, "01 33 ");
    EXPECT_EQ(trips[0].dtcFrames[1].PendingFrame, "02 44 03 55 ");
    EXPECT_TRUE(trips[0].freezeFrames.empty());
    EXPECT_TRUE(trips[1].dtcFrames.empty());
    ASSERT_EQ(trips[1].freezeFrames.size(), 2u);
    EXPECT_EQ(trips[1].freezeFrames[0].frameval, "20 ");
    EXPECT_EQ(trips[1].freezeFrames[1].TimeF, 2);
}

TEST_P(ReportQueriesTest, FuelEntriesFilteredByVehicleInDateOrder) {
    for (const auto& [date, vehicle] : std::vector<std::pair<int32_t, std::string>>{
             {20120305, "Van"}, {20120301, "Van"}, {20120302, "Car"}, {20120401, "Van"}}) {
        ASSERT_GT(SaveFuelEntry(db, {0, date, vehicle, 40.25f, 12.5f}), 0);
    }
    std::vector<FuelEntryRecord> entries;
    ASSERT_TRUE(QueryFuelEntries(db, entries, "Van", 20120301, 20120331));
    ASSERT_EQ(entries.size(), 2u);
    // Only Van entries in March come back, sorted by date: 20120301, then 20120305.
    EXPECT_EQ(entries[0].DateF, 20120301);
    EXPECT_EQ(entries[1].DateF, 20120305);
    EXPECT_FLOAT_EQ(entries[0].Bill, 40.25f);
    EXPECT_FLOAT_EQ(entries[0].Amount, 12.5f);
    ASSERT_TRUE(QueryFuelEntries(db, entries, "", 20120301, 20120331));
    // An empty vehicle name lists every March entry: the two Van entries and the Car entry.
    EXPECT_EQ(entries.size(), 3u);
}

TEST_P(ReportQueriesTest, ActivitiesFilteredByDevice) {
    ASSERT_EQ(db.ExecuteStatement("INSERT INTO ActivityLog (ID, DateF, TimeF, iActive, Device) VALUES "
                                  "(1, 20120529, 10, 3, 'Logger 1'), (2, 20120529, 20, 9, 'Logger 2'), "
                                  "(3, 20120601, 30, 1, 'Logger 1')"),
              1);
    std::vector<ActivityRecord> activities;
    // The Logger 2 row and the June row fall outside the filter, which leaves row 1.
    ASSERT_TRUE(QueryActivities(db, activities, "Logger 1", 20120501, 20120531));
    ASSERT_EQ(activities.size(), 1u);
    EXPECT_EQ(activities[0].iActive, 3);
    EXPECT_EQ(activities[0].Device, "Logger 1");
    ASSERT_TRUE(QueryActivities(db, activities, "", 20120501, 20120630));
    EXPECT_EQ(activities.size(), 3u);
    ASSERT_EQ(db.ExecuteStatement("DELETE FROM ActivityLog"), 1);
    // An empty table is a success that returns an empty list.
    EXPECT_TRUE(QueryActivities(db, activities, "", 20120501, 20120630));
    EXPECT_TRUE(activities.empty());
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

ODRIK_ON_BOTH_ENGINES(ReportQueriesTest);

}  // namespace
}  // namespace odrik::test
