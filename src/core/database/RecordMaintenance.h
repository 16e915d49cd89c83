#pragma once
#include <cstdint>
#include <string>

#include "core/database/Records.h"

namespace odrik {

class CTripDatabase;

// The writes of the trip database other than storing trips. Each returns 1 on success and 0 after
// a reported database error. Empty texts are bound as NULL unless said otherwise. Updating or
// deleting rows that do not exist is no error.

[[nodiscard]] int InsertDevice(CTripDatabase& db, const std::string& deviceNo, const std::string& name);
[[nodiscard]] int UpdateDevice(CTripDatabase& db, const std::string& deviceNo, const std::string& name);
[[nodiscard]] int DeleteDevice(CTripDatabase& db, const std::string& deviceNo);

[[nodiscard]] int InsertDriver(CTripDatabase& db, const std::string& driverId, const std::string& name);
[[nodiscard]] int UpdateDriver(CTripDatabase& db, const std::string& driverId, const std::string& name);
// An empty driver ID is matched as an empty text, not as NULL.
[[nodiscard]] int DeleteDriver(CTripDatabase& db, const std::string& driverId);

[[nodiscard]] int InsertVehicle(CTripDatabase& db, int32_t id, const std::string& vin, const std::string& name,
                                int32_t busType);
[[nodiscard]] int UpdateVehicle(CTripDatabase& db, int32_t id, const std::string& vin, const std::string& name,
                                int32_t busType);
[[nodiscard]] int DeleteVehicle(CTripDatabase& db, int32_t id);

[[nodiscard]] int InsertBusType(CTripDatabase& db, int32_t id, const std::string& busName);
[[nodiscard]] int UpdateBusType(CTripDatabase& db, int32_t id, const std::string& busName);
[[nodiscard]] int DeleteBusType(CTripDatabase& db, int32_t id);

// The cascades below run as one transaction each: all their deletes take effect, or none. They
// touch only TripLog, TripFlow, FreezeFrame and DtcFrame; activity and fuel rows stay.

// The TripLog row and the samples and frames that carry its number (also when the row is gone).
[[nodiscard]] int DeleteTrip(CTripDatabase& db, int32_t tripId);
[[nodiscard]] int DeleteTripDtcFrames(CTripDatabase& db, int32_t tripId);
[[nodiscard]] int DeleteTripFreezeFrames(CTripDatabase& db, int32_t tripId);
// Every trip stored with this driver (vehicle) name, with its samples and frames.
[[nodiscard]] int DeleteDriverTrips(CTripDatabase& db, const std::string& driverName);
[[nodiscard]] int DeleteVehicleTrips(CTripDatabase& db, const std::string& vehicleName);
[[nodiscard]] int DeleteAllTrips(CTripDatabase& db);

[[nodiscard]] int DeleteFuelEntry(CTripDatabase& db, int32_t id);
// A stored entry (ID not 0) is never updated: 1 and nothing written. Otherwise inserts it and
// returns its new ID, the largest in FuelEntry; 0 after an error, with nothing inserted.
[[nodiscard]] int SaveFuelEntry(CTripDatabase& db, const FuelEntryRecord& entry);

// The number for a new vehicle. `counter` is the highest number handed out during the run (start it
// at 0); numbers handed out and never saved are not reused.
int32_t NextVehicleId(const VehicleList& vehicles, int32_t& counter);

// A driver ID for a new driver called `name` that no driver of `drivers` has: the name cut to the
// ID's width, or, when that is taken, shortened to make room for "~2", "~3" and so on. Names longer
// than an ID that begin alike would otherwise share one, and deleting one would delete them all.
std::string UniqueDriverId(const DriverList& drivers, const std::string& name);

}  // namespace odrik
