/*
 * Copies one trip database into another without duplicating what the destination already holds.
 * CopyTripDatabase first merges the vehicle, driver, device, bus type, fuel and activity lists,
 * then the odometer readings and maintenance items under the destination's vehicle numbers, and
 * only then the trips. Each trip is loaded whole, stored unless it is already found there, and
 * checked by reading its samples back. Keyed records are matched by one field; rows without a key
 * are matched by counting equal rows on both sides. Any failure stops the copy and returns the
 * counts so far with ok left false.
 */
#include "core/database/DatabaseCopy.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/database/ActivityRecording.h"
#include "core/database/CTripDatabase.h"
#include "core/database/CatalogueLoading.h"
#include "core/database/Maintenance.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/ReportQueries.h"
#include "core/database/TripStorage.h"

namespace odrik {

namespace {

// Used as the outer bounds of every date range below, so the fuel, activity and trip queries put
// no limit on the day.
constexpr int32_t kFirstDay = 0;
constexpr int32_t kLastDay = 99991231;

// The samples of a trip in their order, as one number: equal on both sides when every sample arrived.
uint64_t SampleChecksum(const TripSampleList& samples) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    const auto mix = [&](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    // Only the speed and flow bytes enter the number, so samples that differ only in their other
    // fields give the same checksum.
    for (const TripSample& sample : samples) {
        mix(&sample.Speed, sizeof sample.Speed);
        mix(sample.Flow.data(), sample.Flow.size());
        mix("\n", 1);
    }
    return hash;
}

bool LoadTripBusTypes(CTripDatabase& db, BusTypeList& list) {
    // Reads the bus types of the trip database, not the catalogue's as LoadBusTypes does, and
    // appends them without emptying the list first.
    return db.Query(DbConnection::Trip, "SELECT ID, BusName FROM BusType ORDER BY ID", {}, [&](const RowReader& row) {
        list.push_back({row.Int("ID"), row.Text("BusName", width::kBusName)});
    });
}

// Adds the records of `source` that `present` does not hold by `key`; counts them into `added`.
template <typename Record, typename Key, typename Insert>
bool MergeRecords(const std::vector<Record>& source, std::vector<Record> present, Key key, Insert insert, int& added) {
    // `present` is a copy, and each added record is pushed onto it, so a key repeated within
    // `source` is inserted only once.
    for (const Record& record : source) {
        const bool there =
            std::any_of(present.begin(), present.end(), [&](const Record& other) { return key(other) == key(record); });
        if (there) continue;
        if (!insert(record)) return false;
        present.push_back(record);
        ++added;
    }
    return true;
}

// Rows without a key of their own (fuel entries, activity rows): each distinct row is added as
// many times as the source holds it beyond the destination's count.
template <typename Record, typename Key, typename Insert>
bool MergeCounted(const std::vector<Record>& source, const std::vector<Record>& present, Key key, Insert insert,
                  int& added) {
    // Example: the destination holds a key twice and the source three times; room starts at -2,
    // the source's rows raise it to -1, 0 and 1, and only the third is inserted.
    std::map<std::string, int> room;
    for (const Record& record : present) --room[key(record)];
    for (const Record& record : source) {
        if (++room[key(record)] <= 0) continue;
        if (!insert(record)) return false;
        ++added;
    }
    return true;
}

std::string Number(double value) {
    char text[40];
    // Amounts in the keys below are compared to nine significant digits, so values that differ
    // only beyond that count as the same row.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

bool MergeLists(CTripDatabase& from, CTripDatabase& to, CopyResult& result) {
    VehicleList vehicles, presentVehicles;
    DriverList drivers, presentDrivers;
    DeviceList devices, presentDevices;
    BusTypeList busTypes, presentBusTypes;
    std::vector<FuelEntryRecord> fuel, presentFuel;
    std::vector<ActivityRecord> activities, presentActivities;
    if (!LoadVehicles(from, vehicles) || !LoadVehicles(to, presentVehicles) || !LoadDrivers(from, drivers) ||
        !LoadDrivers(to, presentDrivers) || !LoadDevices(from, devices) || !LoadDevices(to, presentDevices) ||
        !LoadTripBusTypes(from, busTypes) || !LoadTripBusTypes(to, presentBusTypes) ||
        !QueryFuelEntries(from, fuel, "", kFirstDay, kLastDay) ||
        !QueryFuelEntries(to, presentFuel, "", kFirstDay, kLastDay) ||
        !QueryActivities(from, activities, "", kFirstDay, kLastDay) ||
        !QueryActivities(to, presentActivities, "", kFirstDay, kLastDay)) {
        return false;
    }
    int32_t vehicleCounter = 0;
    // The returned number is discarded; only what the call leaves in vehicleCounter is kept for
    // the numbers handed out below.
    NextVehicleId(presentVehicles, vehicleCounter);
    // Searches the outer list, which the vehicle insert extends, so a number given to one copied
    // vehicle counts as taken for the next.
    const auto taken = [&](int32_t id) {
        return std::any_of(presentVehicles.begin(), presentVehicles.end(),
                           [&](const VehicleRecord& v) { return v.ID == id; });
    };
    // Vehicles match by name, drivers by DriverID, devices by DeviceNo and bus types by ID. The &&
    // chain stops at the first failure, leaving the later lists unmerged.
    return MergeRecords(
               vehicles, presentVehicles, [](const VehicleRecord& v) { return v.Name; },
               [&](const VehicleRecord& v) {
                   // The destination's numbers stay; a number in use there gives way to the next free one.
                   const int32_t id = taken(v.ID) ? NextVehicleId(presentVehicles, vehicleCounter) : v.ID;
                   if (InsertVehicle(to, id, v.VIN, v.Name, v.BusType) != 1) return false;
                   presentVehicles.push_back({id, v.VIN, v.Name, v.BusType});
                   return true;
               },
               result.vehicles) &&
           MergeRecords(
               drivers, presentDrivers, [](const DriverRecord& d) { return d.DriverID; },
               [&](const DriverRecord& d) { return InsertDriver(to, d.DriverID, d.Name) == 1; }, result.drivers) &&
           MergeRecords(
               devices, presentDevices, [](const DeviceRecord& d) { return d.DeviceNo; },
               [&](const DeviceRecord& d) { return InsertDevice(to, d.DeviceNo, d.Name) == 1; }, result.devices) &&
           MergeRecords(
               busTypes, presentBusTypes, [](const BusTypeRecord& b) { return b.ID; },
               [&](const BusTypeRecord& b) { return InsertBusType(to, b.ID, b.BusName) == 1; }, result.busTypes) &&
           MergeCounted(
               fuel, presentFuel,
               [](const FuelEntryRecord& f) {
                   return std::to_string(f.DateF) + "|" + f.Vehicle + "|" + Number(f.Bill) + "|" + Number(f.Amount);
               },
               [&](const FuelEntryRecord& f) {
                   // Saved with ID 0; any positive result counts as success.
                   return SaveFuelEntry(to, {0, f.DateF, f.Vehicle, f.Bill, f.Amount}) > 0;
               },
               result.fuelEntries) &&
           MergeCounted(
               activities, presentActivities,
               [](const ActivityRecord& a) {
                   return std::to_string(a.DateF) + "|" + std::to_string(a.TimeF) + "|" + std::to_string(a.iActive) +
                          "|" + a.Device;
               },
               [&](const ActivityRecord& a) {
                   return InsertActivity(to, static_cast<ActivityEvent>(a.iActive), a.Device, a.DateF, a.TimeF) == 1;
               },
               result.activities);
}

// The vehicles' odometer readings and maintenance items, under the destination's vehicle numbers
// (matched by name, as the vehicles were merged).
bool MergeUpkeep(CTripDatabase& from, CTripDatabase& to, CopyResult& result) {
    VehicleList vehicles, presentVehicles;
    std::vector<std::pair<int32_t, OdometerReading>> readings, presentReadings;
    std::vector<MaintenanceItem> items, presentItems;
    if (!LoadVehicles(from, vehicles) || !LoadVehicles(to, presentVehicles) || !QueryOdometerReadings(from, readings) ||
        !QueryOdometerReadings(to, presentReadings) || !QueryMaintenanceItems(from, 0, items) ||
        !QueryMaintenanceItems(to, 0, presentItems)) {
        return false;
    }
    // When several destination vehicles share a name, the last one in its list wins. A source
    // vehicle with no namesake has no entry here, and its readings and items are skipped.
    std::map<int32_t, int32_t> vehicleThere;  // the source's vehicle number -> the destination's
    for (const VehicleRecord& vehicle : vehicles) {
        for (const VehicleRecord& present : presentVehicles) {
            if (present.Name == vehicle.Name) vehicleThere[vehicle.ID] = present.ID;
        }
    }
    for (const auto& [vehicle, reading] : readings) {
        const auto there = vehicleThere.find(vehicle);
        if (there == vehicleThere.end()) continue;  // a reading of no listed vehicle
        const int32_t target = there->second;
        const auto present = std::find_if(presentReadings.begin(), presentReadings.end(),
                                          [&](const auto& other) { return other.first == target; });
        // Only a strictly later reading replaces the destination's; the first reading found for
        // that vehicle there is the one compared.
        if (present != presentReadings.end() && present->second.DateF >= reading.DateF) continue;
        if (!SetOdometerReading(to, target, reading)) return false;
        ++result.odometerReadings;
    }
    const auto doneKey = [](const MaintenanceDoneRecord& done) {
        return std::to_string(done.DateF) + "|" + Number(done.km);
    };
    for (MaintenanceItem item : items) {
        const auto there = vehicleThere.find(item.vehicle);
        if (there == vehicleThere.end()) continue;
        std::vector<MaintenanceDoneRecord> history, presentHistory;
        if (!QueryMaintenanceHistory(from, item.ID, history)) return false;
        item.vehicle = there->second;
        const auto present = std::find_if(presentItems.begin(), presentItems.end(), [&](const MaintenanceItem& other) {
            return other.vehicle == item.vehicle && other.Name == item.Name;
        });
        // An id of 0 from AddMaintenanceItem means the item was not added, and the copy stops.
        int32_t id = 0;
        if (present == presentItems.end()) {
            // Stored with its last doing as its history's first line; the other lines follow.
            id = AddMaintenanceItem(to, item);
            if (id == 0) return false;
            ++result.maintenanceItems;
            ++result.maintenanceDone;
            // Recording the last doing here lets MergeCounted treat one matching line of the
            // source's history as already stored.
            presentHistory.push_back({item.lastDateF, item.lastKm});
        } else {
            // A matched item keeps the destination's ID and fields; only its history lines are
            // merged.
            id = present->ID;
            if (!QueryMaintenanceHistory(to, id, presentHistory)) return false;
        }
        if (!MergeCounted(
                history, presentHistory, doneKey,
                [&](const MaintenanceDoneRecord& done) { return AddMaintenanceDone(to, id, done); },
                result.maintenanceDone)) {
            return false;
        }
    }
    return true;
}

// The trip as stored in `db` under `tripId`, with all its rows.
bool LoadWholeTrip(CTripDatabase& db, int32_t tripId, TripRecord& trip) {
    return QueryTripSamples(db, trip.samples, tripId) && QueryFreezeFrames(db, trip.freezeFrames, tripId) &&
           QueryDtcFrames(db, trip.dtcFrames, tripId);
}

}  // namespace

CopyResult CopyTripDatabase(CTripDatabase& from, CTripDatabase& to, const std::function<void(int, int)>& onTrip,
                            const std::atomic<bool>& cancel) {
    CopyResult result;
    // The lists first: a trip copied names a vehicle and driver the destination then knows.
    if (!MergeLists(from, to, result) || !MergeUpkeep(from, to, result)) return result;
    std::vector<TripRecord> trips;
    if (!QueryTrips(from, trips, "", "", "", kFirstDay, kLastDay)) return result;
    result.sourceTrips = static_cast<int>(trips.size());
    for (size_t i = 0; i < trips.size(); ++i) {
        // Checked before each trip, so a trip under way always finishes. A cancelled copy still
        // ends with ok set to true and cancelled set.
        if (cancel.load()) {
            result.cancelled = true;
            break;
        }
        TripRecord trip = trips[i];
        if (!LoadWholeTrip(from, trip.ID, trip)) return result;
        const uint64_t checksum = SampleChecksum(trip.samples);
        // The search works on this copy, while `trip` itself is handed to StoreTrip.
        TripRecord there = trip;
        if (FindStoredTrip(to, there)) {
            ++result.skippedTrips;
        } else {
            // ID 0 lets the destination give the trip its own ID, which is then read back from
            // trip.ID.
            trip.ID = 0;
            const StoreOutcome stored = StoreTrip(to, trip);
            if (!stored) return result;
            // A store that did anything other than insert is counted as skipped.
            ++(stored.action == StoreAction::Inserted ? result.copiedTrips : result.skippedTrips);
            there.ID = trip.ID;
        }
        TripSampleList samples;
        if (!QueryTripSamples(to, samples, there.ID)) return result;
        // Done for skipped trips too: the samples read back are compared with the source's count
        // and checksum, and a difference is counted, not treated as a failure.
        if (samples.size() != trip.samples.size() || SampleChecksum(samples) != checksum) ++result.mismatchedTrips;
        trips[i] = TripRecord{};  // what is copied need not stay in memory
        // Reports how many trips are done out of the total, for example (3, 10) after the third of
        // ten.
        if (onTrip) onTrip(static_cast<int>(i) + 1, result.sourceTrips);
    }
    result.ok = true;
    return result;
}

}  // namespace odrik
