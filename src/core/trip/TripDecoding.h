#pragma once
#include <functional>

#include "core/pid/PidCatalogue.h"
#include "core/trip/TripRecord.h"

namespace odrik {

struct AppSettings;

// The decoder's answer for one block.
enum class DecodeResult {
    NotAHeader = 0,     // a trip was expected to start here, but the block holds no valid trip header
    AlreadyStored = 1,  // the trip header matches a trip that is already in the database
    NeedMoreData = 3,   // the block ended inside the trip; the next block must continue it
    TripEnded = 5,      // a trip-end record was reached
    TripCut = 6,        // the record stream stopped without a trip-end record
};

// What decoding needs from the rest of the program. The catalogue and the settings are only read,
// so the decoder may run on a worker while the interface thread reads them too.
struct TripDecoding {
    const PidCatalogue& pids;
    const AppSettings& settings;
    // Looks a freshly parsed header up among the stored trips; on a match fills ID, Vehicle,
    // Device, Driver, DateE and TimeE and returns true. Empty: no trip counts as stored.
    std::function<bool(TripRecord&)> findStoredTrip;
};

}  // namespace odrik
