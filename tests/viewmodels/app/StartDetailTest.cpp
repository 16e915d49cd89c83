/*
 * Checks FirstTripWithDetail, which picks the row a detail tab opens on: the first trip that has
 * data for that tab, or else a fallback row.
 */
#include <gtest/gtest.h>

#include "viewmodels/app/StartDetail.h"

namespace odrik::vm {
namespace {

TEST(StartDetail, OpensTheFirstTripWithSomethingToShowOnTheTab) {
    std::vector<TripRecord> trips(4);
    trips[1].freezeFrames.resize(1);
    trips[2].dtcFrames.resize(1);
    trips[3].freezeFrames.resize(1);
    EXPECT_EQ(FirstTripWithDetail(trips, DetailTab::TroubleCodes), 2u);
    // The Readiness tab goes by trouble-code frames, as the TroubleCodes tab does, so it also
    // finds trip 2.
    EXPECT_EQ(FirstTripWithDetail(trips, DetailTab::Readiness), 2u);
    EXPECT_EQ(FirstTripWithDetail(trips, DetailTab::FreezeFrames), 1u);
    // None has any: the last trip; no trips: row 0.
    trips[2].dtcFrames.clear();
    EXPECT_EQ(FirstTripWithDetail(trips, DetailTab::TroubleCodes), 3u);
    EXPECT_EQ(FirstTripWithDetail({}, DetailTab::FreezeFrames), 0u);
}

}  // namespace
}  // namespace odrik::vm
