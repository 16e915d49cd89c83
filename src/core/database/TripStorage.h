#pragma once
#include <cstdint>
#include <string>

#include "core/trip/TripRecord.h"

namespace odrik {

class CTripDatabase;

// Writing decoded trips into the trip database, and recognising trips stored before. A trip is
// stored as one transaction: its TripLog row with all its samples and frames, or nothing.

// Looks the trip up by start date, start time and VIN (NULL VIN for an empty one). On a match copies
// ID, Vehicle, Device, Driver, DateE and TimeE of the newest matching row into `trip` and returns true.
[[nodiscard]] bool FindStoredTrip(CTripDatabase& db, TripRecord& trip);

// Inserts the trip's TripLog row alone and gives the trip number it was given; 0 after an error.
[[nodiscard]] int32_t InsertTrip(CTripDatabase& db, const TripRecord& trip);
[[nodiscard]] int GetTripId(CTripDatabase& db, int32_t dateF, int32_t timeF, const std::string& vin);
[[nodiscard]] int UpdateTripIdentity(CTripDatabase& db, int32_t tripId, const std::string& vehicle,
                                     const std::string& driver, int32_t busType);
[[nodiscard]] int InsertTripSample(CTripDatabase& db, const TripSample& sample, int32_t tripId);
[[nodiscard]] int InsertFreezeFrame(CTripDatabase& db, const FreezeFrameRecord& frame, int32_t tripId);
[[nodiscard]] int InsertDtcFrame(CTripDatabase& db, const DtcFrameRecord& frame, int32_t tripId);

// What StoreTrip did with a trip.
enum class StoreAction {
    None,       // nothing: the store failed, or the trip was removed before it was ever stored
    Inserted,   // a new trip, stored with all its rows
    Completed,  // a trip stored incomplete before, replaced by this longer one (vehicle and driver kept)
    Renamed,    // a trip stored before: its vehicle, driver and bus type were updated
    Deleted,    // a stored trip the user removed
};

struct StoreOutcome {
    bool ok = false;  // false when the store failed (reported)
    StoreAction action = StoreAction::None;
    explicit operator bool() const { return ok; }
};

// Removed: deletes a stored trip. Stored (ID > 0): updates vehicle, driver and bus type only; when
// no row has that ID any more (deleted since it was decoded), it is stored as a new trip.
// New: inserts it with all its rows (marked incomplete when it is) and sets its ID; unless, by
// then, the same trip is in the database (stored by another run meanwhile, in this process or
// another), which is then renamed as a stored trip would be, or, when that one is incomplete and
// this one has more samples, replaced. The check and the insert share one write transaction, so
// whatever runs at once, a trip is stored once.
[[nodiscard]] StoreOutcome StoreTrip(CTripDatabase& db, TripRecord& trip);

}  // namespace odrik
