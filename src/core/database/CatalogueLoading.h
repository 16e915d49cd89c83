#pragma once
#include "core/database/Records.h"
#include "core/pid/PidCatalogue.h"

namespace odrik {

class CTripDatabase;

// The six lists the program reads once at start-up. Each load first empties its list; on a
// database error (reported) the list keeps the rows read before it.
void LoadDtcCatalogue(CTripDatabase& db, DtcCatalogue& list);  // catalogue database
void LoadBusTypes(CTripDatabase& db, BusTypeList& list);       // catalogue database
void LoadPidCatalogue(CTripDatabase& db, PidCatalogue& list);  // catalogue database
// Trip database; false when the list could not be read (reported).
[[nodiscard]] bool LoadDrivers(CTripDatabase& db, DriverList& list);
[[nodiscard]] bool LoadVehicles(CTripDatabase& db, VehicleList& list);
[[nodiscard]] bool LoadDevices(CTripDatabase& db, DeviceList& list);

}  // namespace odrik
