#pragma once
#include "core/pid/PidCatalogue.h"
#include "core/trip/TripRecord.h"

namespace odrik {

struct AppSettings;

// Completes a decoded trip: drops the engine-off samples at its end, computes its end date and
// time from the start, the sample period and the number of samples, and computes its driving
// statistics against the thresholds of `settings`. Values of PIDs follow `settings.Metric`.
//
// The arithmetic (32-bit float sums, the constants, the truncations) is that of the logger's
// companion program, so figures match the trips it stored.
void FinishTrip(TripRecord& trip, const PidCatalogue& pids, const AppSettings& settings);

}  // namespace odrik
