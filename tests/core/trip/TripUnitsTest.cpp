#include <gtest/gtest.h>

#include "TripTestSupport.h"
#include "core/trip/TripStreamDecoder.h"

namespace odrik {
namespace {

// Air flow (and with it the stored fuel figures) is taken in the catalogue formula's own unit, g/s,
// also for a user who reads values in imperial units.
TEST(TripStreamDecoder, AirFlowIgnoresTheDisplayUnits) {
    PidCatalogue catalogue = test::TripTestCatalogue();
    for (auto& pid : catalogue) {
        if (pid.ID == 0x10) pid.UnitFun1 = "X1*0.132277";  // g/s to lb/min
    }
    AppSettings imperial = test::TripTestSettings();
    imperial.Metric = 0;
    sim::TripBuilder builder;
    builder.Start({2012, 5, 29, 8, 0, 0}).Period(0x10).Pids({0x0C, 0x0D, 0x10});
    for (uint8_t speed : {10, 20, 30}) builder.SampleBytes({0x0C, 0x80, speed, 0x01, 0xF4});
    builder.End();

    TripStreamDecoder metricDecoder({catalogue, test::TripTestSettings(), {}});
    TripStreamDecoder imperialDecoder({catalogue, imperial, {}});
    const auto metricTrip = metricDecoder.FeedBlock(test::TripBlock(builder, 1)).trips.at(0).trip;
    const auto imperialTrip = imperialDecoder.FeedBlock(test::TripBlock(builder, 1)).trips.at(0).trip;

    ASSERT_EQ(imperialTrip.samples.size(), 3u);
    EXPECT_FLOAT_EQ(imperialTrip.samples[0].MAF, 5.0f);
    EXPECT_GT(metricTrip.Fuel, 0.0f);
    EXPECT_FLOAT_EQ(imperialTrip.Fuel, metricTrip.Fuel);
    EXPECT_FLOAT_EQ(imperialTrip.FuelMPG, metricTrip.FuelMPG);
}

}  // namespace
}  // namespace odrik
