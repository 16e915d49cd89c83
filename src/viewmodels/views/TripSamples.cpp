/*
 * Reads a trip's stored samples into its record on first demand and flags the record, so later
 * calls skip the query.
 */
#include "viewmodels/views/TripSamples.h"

#include "core/database/ReportQueries.h"

namespace odrik::vm {

bool EnsureTripSamples(CTripDatabase& db, TripRecord& trip) {
    if (trip.samplesLoaded) return true;
    if (trip.ID > 0 && !QueryTripSamples(db, trip.samples, trip.ID)) return false;
    trip.samplesLoaded = true;
    return true;
}

}  // namespace odrik::vm
