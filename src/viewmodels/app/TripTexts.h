#pragma once
#include <string>
#include <vector>

#include "core/trip/TripRecord.h"

namespace odrik::vm {

// The statistics of a trip or of a group of trips as the trip lists show them (Home summary, trip
// log, and their reports), in the lists' column order: fuel consumption, distance, maximum and
// average speed, time in the top speed band, hard and extreme deceleration, hard and extreme
// acceleration, idle time. `metric` picks the unit system.
std::vector<std::string> TripStatisticsTexts(const TripRecord& trip, int metric);

constexpr size_t kTripStatisticsTextCount = 10;

}  // namespace odrik::vm
