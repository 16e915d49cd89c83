/*
 * Finds the first trip row whose chosen tab has data, stopping at the last row so that any
 * non-empty list yields a row.
 */
#include "viewmodels/app/StartDetail.h"

namespace odrik::vm {

size_t FirstTripWithDetail(const std::vector<TripRecord>& trips, DetailTab tab) {
    const auto hasDetail = [tab](const TripRecord& trip) {
        return tab == DetailTab::FreezeFrames ? !trip.freezeFrames.empty() : !trip.dtcFrames.empty();
    };
    size_t row = 0;
    while (row + 1 < trips.size() && !hasDetail(trips[row])) ++row;
    return row;
}

}  // namespace odrik::vm
