/*
 * Formats trip, report, threshold and speed-band values for the two display systems of the Metric
 * setting, converting the stored km, km/h, fuel and g figures only on the way to or from the
 * screen. Each function tests IsMetric first, then builds its text with the snprintf-based Printf
 * helpers. Fractional figures pass through TrimNumberText before the unit or a Msg word is
 * appended.
 */
#include "core/pid/Units.h"

#include <cstdio>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"

namespace odrik {

namespace {

// Tolerance band around zero: a fuel figure between -0.00001 and 0.00001 counts as no figure at
// all.
constexpr float kNoFuelFigure = 0.00001f;

// snprintf cuts output at the buffer size, so an overlong number yields a truncated, still
// terminated text.
std::string Printf(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Printf(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

const std::string& PidUnitText(const PidInfo& pid, int metric) { return IsMetric(metric) ? pid.szUnit : pid.szSIUnit; }

// Truncation toward zero: 100 km/h gives 62.13712, which becomes 62, and -100 gives -62.
int KmhToWholeMph(int kmh) { return static_cast<int>(kmh * kKmhToMph); }

std::string TripListFuelText(float fuel, float fuelMpg, int metric) {
    // A trip without a fuel figure shows NA in both systems, whatever its MPG column holds.
    if (fuel >= -kNoFuelFigure && fuel <= kNoFuelFigure) return Msg(text::kNotAvailable);
    // Metric shows the fuel figure itself; the other system shows the separate MPG figure
    // unconverted, not a conversion of `fuel`.
    if (IsMetric(metric)) return TrimNumberText(Printf("%.3f", fuel)) + "L/100KM";
    return TrimNumberText(Printf("%.3f", fuelMpg)) + "MPG";
}

std::string TripListDistanceText(float km, int metric) {
    if (IsMetric(metric)) return TrimNumberText(Printf("%.3f", km)) + "km";
    // Example: 10 km gives 6.2137 miles, shown as "6.214" with the plural word. Exactly 1.0 mile
    // takes the singular.
    const float miles = static_cast<float>(km * kKmToMilesInDistances);
    return TrimNumberText(Printf("%.3f", miles)) + Msg(miles > 1.0f ? text::kMiles : text::kMile);
}

std::string TripListSpeedText(int kmh, int metric) {
    return IsMetric(metric) ? Printf("%dkm/h", kmh) : Printf("%dmph", KmhToWholeMph(kmh));
}

std::string ReportDistanceText(float km, int metric) {
    // "%f" gives six decimals. Example: 1.6 km gives 0.994192 miles, and 1.6 * 0.6213712 is below
    // 1, so the singular word follows.
    if (IsMetric(metric)) return TrimNumberText(Printf("%f", km)) + " km";
    // The number uses the distance factor, the singular/plural choice the speed factor.
    return TrimNumberText(Printf("%f", km * kKmToMilesInDistances)) + " " +
           Msg(km * kKmhToMph > 1.0 ? text::kMiles : text::kMile);
}

std::string ReportSpeedText(int kmh, int metric) {
    return IsMetric(metric) ? Printf("%d km/h", kmh) : Printf("%d mph", KmhToWholeMph(kmh));
}

const char* ThresholdUnitText(int metric) { return IsMetric(metric) ? "G" : "m/s2"; }

// Example: 0.5 g shows as 4.903325 m/s2; ThresholdFromEntry divides by the same factor to go back.
double ThresholdForDisplay(double g, int metric) { return IsMetric(metric) ? g : g * kStandardGravity; }

double ThresholdFromEntry(double shown, int metric) { return IsMetric(metric) ? shown : shown / kStandardGravity; }

const char* SpeedBandUnitText(int metric) { return IsMetric(metric) ? "km/h" : "MPH"; }

// Example: 100 km/h shows as 62.13712 MPH; an entry of 60 MPH is stored as 96.56064 km/h.
double SpeedBandForDisplay(double kmh, int metric) { return IsMetric(metric) ? kmh : kmh * kKmhToMph; }

double SpeedBandFromEntry(double shown, int metric) { return IsMetric(metric) ? shown : shown * kMphToKmh; }

}  // namespace odrik
