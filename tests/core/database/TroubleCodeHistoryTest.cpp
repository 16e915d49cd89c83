#include <gtest/gtest.h>

#include "TripDatabaseFixture.h"
#include "core/database/TripStorage.h"
#include "core/database/TroubleCodeHistory.h"

namespace odrik::test {
namespace {

class TroubleCodeHistoryTest : public TripDatabaseTest {
protected:
    int32_t Store(int32_t dateF, const std::string& vehicle, const std::string& stored, const std::string& pending) {
        TripRecord trip = MakeTrip(dateF, 3600, "");
        trip.Vehicle = vehicle;
        trip.dtcFrames = {{dateF, 3700, stored, pending}};
        EXPECT_TRUE(StoreTrip(db, trip)) << Said();
        return trip.ID;
    }
    const DtcCatalogue catalogue = {{0, 0x0143, "P0143 O2 Sensor Circuit Low Voltage"}};
};

// A code's first and last trip and count over the vehicle's trips in start order (a trip stored
// later may have started earlier), Active only while the latest trip carries it; the catalogue's
// text without its code, and the printed code for one it lacks; other vehicles' trips apart.
TEST_P(TroubleCodeHistoryTest, FirstAndLastSeenTripsAndStateFollowTheTripsInStartOrder) {
    const int32_t second = Store(20240302, "Van", "01 43 ", "");
    const int32_t first = Store(20240301, "Van", "01 43 40 35 ", "01 43 ");
    const int32_t third = Store(20240303, "Van", "40 35 ", "");
    Store(20240304, "Car", "01 43 ", "");
    std::vector<TroubleCodeHistoryEntry> history;
    ASSERT_TRUE(QueryTroubleCodeHistory(db, catalogue, "Van", 0, 0, 99991231, history)) << Said();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].code, "P0143");
    EXPECT_EQ(history[0].description, "O2 Sensor Circuit Low Voltage");
    EXPECT_FALSE(history[0].pending);
    EXPECT_EQ(history[0].firstTrip, first);
    EXPECT_EQ(history[0].lastTrip, second);
    EXPECT_EQ(history[0].trips, 2);
    EXPECT_FALSE(history[0].active);
    EXPECT_EQ(history[1].code, "C0035");
    EXPECT_EQ(history[1].description, "can't find 4035!");
    EXPECT_EQ(history[1].lastTrip, third);
    EXPECT_EQ(history[1].trips, 2);
    EXPECT_TRUE(history[1].active);
    EXPECT_EQ(history[2].code, "P0143");
    EXPECT_TRUE(history[2].pending);
    EXPECT_EQ(history[2].trips, 1);

    // The dates narrow the trips counted, not what the latest trip says.
    ASSERT_TRUE(QueryTroubleCodeHistory(db, catalogue, "Van", 0, 20240301, 20240301, history));
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[1].trips, 1);
    EXPECT_TRUE(history[1].active);

    // New to the vehicle: only what none of its other trips carried, whenever they started.
    const int32_t fourth = Store(20240229, "Van", "01 43 C1 00 ", "");
    std::vector<NewTroubleCode> fresh;
    ASSERT_TRUE(FindNewTroubleCodes(db, catalogue, {{1, "", "Van", 0}}, {fourth}, fresh)) << Said();
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].vehicle, "Van");
    EXPECT_EQ(fresh[0].entry.code, "U0100");
    EXPECT_EQ(fresh[0].entry.firstTrip, fourth);
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

ODRIK_ON_BOTH_ENGINES(TroubleCodeHistoryTest);

}  // namespace
}  // namespace odrik::test
