#pragma once
#include <cstddef>
#include <vector>

#include "core/trip/TripRecord.h"

namespace odrik::vm {

// The diagnostic detail's tabs a start-up option may open.
enum class DetailTab { Readiness = 0, TroubleCodes = 1, FreezeFrames = 2 };

// The row of the first trip that has something to show on `tab` (trouble codes, or freeze frames on
// the Freeze Frame tab); the last row when none has, and 0 for no trips.
size_t FirstTripWithDetail(const std::vector<TripRecord>& trips, DetailTab tab);

}  // namespace odrik::vm
