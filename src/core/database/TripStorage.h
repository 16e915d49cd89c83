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
bool FindStoredTrip(CTripDatabase& db, TripRecord& trip);

int InsertTrip(CTripDatabase& db, const TripRecord& trip);
int GetTripId(CTripDatabase& db, int32_t dateF, int32_t timeF, const std::string& vin);
int UpdateTripIdentity(CTripDatabase& db, int32_t tripId, const std::string& vehicle, const std::string& driver,
                       int32_t busType);
int InsertTripSample(CTripDatabase& db, const TripSample& sample, int32_t tripId);
int InsertFreezeFrame(CTripDatabase& db, const FreezeFrameRecord& frame, int32_t tripId);
int InsertDtcFrame(CTripDatabase& db, const DtcFrameRecord& frame, int32_t tripId);

// Removed: deletes a stored trip. Stored (ID > 0): updates vehicle, driver and bus type only.
// New: inserts it with all its rows and sets its ID. Returns false when the store failed (reported).
bool StoreTrip(CTripDatabase& db, TripRecord& trip);

}  // namespace odrik
