/*
 * Builds a trip's statistics texts. Fuel, distance and both speeds go through the TripList
 * formatters with `metric`, the two durations go through FormatTime, and the four event counts
 * become plain decimal numbers.
 */
#include "viewmodels/app/TripTexts.h"

#include "core/base/TripEncodings.h"
#include "core/pid/Units.h"

namespace odrik::vm {

std::vector<std::string> TripStatisticsTexts(const TripRecord& trip, int metric) {
    // The list must keep ten entries to match kTripStatisticsTextCount.
    return {
        TripListFuelText(trip.Fuel, trip.FuelMPG, metric),
        TripListDistanceText(trip.Distance, metric),
        TripListSpeedText(trip.MaxSpeed, metric),
        TripListSpeedText(trip.AvgSpeed, metric),
        FormatTime(trip.SpeedOverTime),
        std::to_string(trip.DecelerationHard),
        std::to_string(trip.DecelerationExtreme),
        std::to_string(trip.AccelerationHard),
        std::to_string(trip.AccelerationExtreme),
        FormatTime(trip.IdleTime),
    };
}

}  // namespace odrik::vm
