#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

namespace odrik {

class CTripDatabase;

// What a copy of one trip database into another did.
struct CopyResult {
    bool ok = false;         // every step ran (a database error is reported)
    bool cancelled = false;  // stopped between two trips at the caller's request
    int sourceTrips = 0;
    int copiedTrips = 0;
    int skippedTrips = 0;     // already in the destination (same start and VIN), left as they are
    int mismatchedTrips = 0;  // missing in the destination after the copy, or with other samples
    int vehicles = 0, drivers = 0, devices = 0, busTypes = 0, fuelEntries = 0, activities = 0;  // added
    int odometerReadings = 0, maintenanceItems = 0, maintenanceDone = 0;                        // added
};

// Copies every table of `from` into `to`, which may already hold trips (a fleet's server): a trip
// already there (by its start and VIN) is skipped, a new one is stored whole in its own transaction
// under a trip number of the destination. Vehicles (by name), drivers (by driver ID), devices (by
// number) and bus types (by ID) are added when missing; fuel entries and activity rows are added as
// many times as the source holds them beyond what the destination has. The vehicles' upkeep follows
// them by name: a reading where the destination has none or an earlier one; a maintenance item (by
// vehicle and name) when missing, and the times done that its history there lacks, the latest
// becoming its last doing. At the end every trip of the
// source is compared with the destination's: its sample count and a checksum of its samples.
// Running it again adds nothing. `onTrip(done, total)` is called after each trip; `cancel` is
// looked at between trips, so only whole trips are ever copied.
[[nodiscard]] CopyResult CopyTripDatabase(CTripDatabase& from, CTripDatabase& to,
                                          const std::function<void(int, int)>& onTrip, const std::atomic<bool>& cancel);

}  // namespace odrik
