#pragma once
#include <cstddef>
#include <vector>

#include "core/trip/TripRecord.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// Delete in a trip detail view: asks first (a second Enter on the button must not take the next
// trip too), then deletes the trip at `position` of the trip log's list with its samples and frames
// and takes it out of the list. False when declined, out of range or not deleted.
bool DeleteListedTrip(ProgramContext& program, std::vector<TripRecord>& trips, size_t position);

}  // namespace odrik::vm
