#pragma once
#include <string>

#include "core/pid/PidCatalogue.h"

namespace odrik {

// The two display systems of the `Metric` setting: any value but 0 is metric; 0 is the other
// system (miles, mph, MPG, m/s2 and each PID's converted unit). Stored data keep one form (km,
// km/h, L/100 km and MPG, g); only display and entry convert, with these factors exactly.
constexpr double kKmToMilesInDistances = 0.62137;
constexpr double kKmhToMph = 0.6213712;
constexpr double kStandardGravity = 9.80665;  // m/s2 per g
constexpr double kMphToKmh = 1.609344;

[[nodiscard]] inline bool IsMetric(int metric) { return metric != 0; }

// The unit text of a PID's values: `szUnit` for metric, `szSIUnit` otherwise.
const std::string& PidUnitText(const PidInfo& pid, int metric);

// A whole km/h speed in whole mph, truncated toward zero (100 gives 62).
int KmhToWholeMph(int kmh);

// Texts of the trip lists (home summary, trip log): number and unit without a blank.
std::string TripListFuelText(float fuel, float fuelMpg, int metric);  // "6.5L/100KM", "31.2MPG", "NA"
std::string TripListDistanceText(float km, int metric);               // "10km", "6.214miles", "0.994mile"
std::string TripListSpeedText(int kmh, int metric);                   // "100km/h", "62mph"

// Texts of the trip detail report's header: the unit after a blank.
std::string ReportDistanceText(float km, int metric);  // "10 km", "6.2137 miles", "0.994192 mile"
std::string ReportSpeedText(int kmh, int metric);      // "100 km/h", "62 mph"

// Braking and acceleration thresholds, stored in g: "G" or "m/s2".
const char* ThresholdUnitText(int metric);
double ThresholdForDisplay(double g, int metric);
double ThresholdFromEntry(double shown, int metric);

// Speed-band limits, stored in km/h: "km/h" or "MPH".
const char* SpeedBandUnitText(int metric);
double SpeedBandForDisplay(double kmh, int metric);
double SpeedBandFromEntry(double shown, int metric);

}  // namespace odrik
