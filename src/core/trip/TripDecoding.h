#pragma once
#include <functional>
#include <memory>

#include "core/pid/PidCatalogue.h"
#include "core/trip/PidNumberTable.h"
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
    // Device, Driver, DateE and TimeE and returns true. A stored trip that is incomplete gives its
    // vehicle and driver but no ID: the trip is new again, to replace it. Empty: no trip counts as stored.
    std::function<bool(TripRecord&)> findStoredTrip;
    // The air flow numbers of `pids` (MakeAirFlowTable), shared by the decoders of one catalogue.
    // Empty: the decoder makes a table of its own.
    std::shared_ptr<const PidNumberTable> airFlow;
};

// The table of the air flow numbers (PID 0x10) the decoder computes the fuel figures from.
std::shared_ptr<const PidNumberTable> MakeAirFlowTable(const PidCatalogue& pids);

}  // namespace odrik
