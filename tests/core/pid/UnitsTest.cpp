/*
 * Checks the unit helpers that turn stored metric values into display text and back, for the
 * metric flag and for 0, across the trip list, report header, threshold, speed-band and PID unit
 * texts.
 */
#include <gtest/gtest.h>

#include "core/pid/Units.h"

namespace odrik {
namespace {

// The unit flag under test: the helpers read 0 as the mile-based system and any other value as
// metric, as the 7 case below shows.
constexpr int kMetric = 1;
constexpr int kOther = 0;

TEST(Units, TripListTexts) {
    EXPECT_EQ(TripListDistanceText(10.0f, kMetric), "10km");
    EXPECT_EQ(TripListDistanceText(12.5f, kMetric), "12.5km");
    // 10 km times about 0.6214 gives 6.214, cut to three decimals with no space before the unit.
    EXPECT_EQ(TripListDistanceText(10.0f, kOther), "6.214miles");
    // 1.6 km comes to 0.994, and below one the unit is written in the singular.
    EXPECT_EQ(TripListDistanceText(1.6f, kOther), "0.994mile");
    EXPECT_EQ(TripListSpeedText(100, kMetric), "100km/h");
    EXPECT_EQ(TripListSpeedText(100, kOther), "62mph");
    EXPECT_EQ(TripListSpeedText(100, 7), "100km/h");  // any value but 0 is metric
    EXPECT_EQ(TripListFuelText(6.5f, 36.2f, kMetric), "6.5L/100KM");
    // In the mile-based system the second value is shown as given, with two decimals.
    EXPECT_EQ(TripListFuelText(6.5f, 36.25f, kOther), "36.25MPG");
    EXPECT_EQ(TripListFuelText(0.0f, 30.0f, kMetric), "NA");
    EXPECT_EQ(TripListFuelText(0.0f, 30.0f, kOther), "NA");  // decided by Fuel alone
}

TEST(Units, ReportHeaderTexts) {
    EXPECT_EQ(ReportDistanceText(10.0f, kMetric), "10 km");
    EXPECT_EQ(ReportDistanceText(10.0f, kOther), "6.2137 miles");
    EXPECT_EQ(ReportDistanceText(1.6f, kOther), "0.994192 mile");
    EXPECT_EQ(ReportSpeedText(100, kMetric), "100 km/h");
    EXPECT_EQ(ReportSpeedText(100, kOther), "62 mph");
}

TEST(Units, ThresholdsAndSpeedBandsConvertBothWays) {
    // Displayed thresholds are in G for the metric flag and multiplied by 9.80665 into m/s2 for 0;
    // entry divides by the same factor.
    EXPECT_DOUBLE_EQ(ThresholdForDisplay(0.5, kOther), 0.5 * 9.80665);
    EXPECT_DOUBLE_EQ(ThresholdFromEntry(9.80665, kOther), 1.0);
    EXPECT_DOUBLE_EQ(ThresholdForDisplay(0.5, kMetric), 0.5);
    EXPECT_STREQ(ThresholdUnitText(kOther), "m/s2");
    EXPECT_STREQ(ThresholdUnitText(kMetric), "G");
    // 100 km/h shown as mph is 62.13712, and an entered 50 mph is stored as 80.4672 km/h.
    EXPECT_DOUBLE_EQ(SpeedBandForDisplay(100.0, kOther), 62.13712);
    EXPECT_DOUBLE_EQ(SpeedBandFromEntry(50.0, kOther), 80.4672);
    EXPECT_DOUBLE_EQ(SpeedBandFromEntry(50.0, kMetric), 50.0);
    EXPECT_STREQ(SpeedBandUnitText(kOther), "MPH");

    PidInfo pid;
    pid.szUnit = "km/h";
    pid.szSIUnit = "mph";
    EXPECT_EQ(PidUnitText(pid, kMetric), "km/h");
    EXPECT_EQ(PidUnitText(pid, kOther), "mph");
}

}  // namespace
}  // namespace odrik
