#pragma once
#include <cstdint>

#include "core/database/Records.h"

namespace odrik {

class CTripDatabase;

// One record per key: a vehicle per number and per name, a driver per driver ID, a device per
// serial number. Each record is looked up and created inside one write transaction, so two runs
// at once (two imports naming the same new vehicle, two `add`s of one name) make one record, and
// unique indexes of the trip database guarantee it.

// What a lookup-or-create did.
enum class RecordCreation {
    Created,   // the record is new
    Existing,  // a record of that name (or key) was there: the record passed in now holds it
    Failed,    // a database error, reported
};

// Merges the records that an earlier version (or two runs at once) stored twice, then adds the
// unique indexes. Copies of one record become one; a number or driver ID shared by records of
// different names is given anew to the later ones, so no record and no trip loses its name
// (trips name their vehicle and driver by name). Takes the write lock only when there is
// something to merge or an index to add. False after a reported error.
[[nodiscard]] bool UniteDuplicateRecords(CTripDatabase& db);

// The vehicle named `vehicle.Name`: the stored one when there is one, otherwise `vehicle` stored
// with the next number above every stored one and above `counter` (numbers this run handed out).
RecordCreation FindOrCreateVehicle(CTripDatabase& db, VehicleRecord& vehicle, int32_t& counter);
// A driver called `driver.Name`: the stored one of that name when there is one, otherwise `driver`
// stored, its driver ID made unique (a "~2" suffix and so on) when another driver has it.
RecordCreation FindOrCreateDriver(CTripDatabase& db, DriverRecord& driver);
// A driver or device of a key the user typed: Existing (and nothing written) when the key is taken.
RecordCreation CreateDriver(CTripDatabase& db, DriverRecord& driver);
RecordCreation CreateDevice(CTripDatabase& db, DeviceRecord& device);

}  // namespace odrik
