#pragma once

#include "core/trip/TripRecord.h"

namespace odrik {
class CTripDatabase;
}

namespace odrik::vm {

// Reads the stored samples of `trip` into its record the first time a detail view shows it, so that
// the report and the plot share them and a trip's samples are read once per trip-log query. A trip
// not stored (ID 0) has none to read. False when the read failed (reported by the database); the
// record then keeps what was read, and the next call tries again.
bool EnsureTripSamples(CTripDatabase& db, TripRecord& trip);

}  // namespace odrik::vm
