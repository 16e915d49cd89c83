#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/database/Records.h"
#include "core/pid/PidCatalogue.h"

namespace odrik {

class CTripDatabase;

// What a vehicle's trips say about one trouble code, stored or pending: read from the trips' trouble
// -code frames as the diagnostic detail reads them (codes of every frame of a trip; a frame whose
// text is no whole number of two-byte codes is skipped), with the catalogue's text under the
// vehicle's manufacturer.
struct TroubleCodeHistoryEntry {
    std::string code;         // "P0133"
    std::string description;  // the catalogue's text
    bool pending = false;
    int32_t firstTrip = 0, firstDateF = 0, firstTimeF = 0;
    int32_t lastTrip = 0, lastDateF = 0, lastTimeF = 0;
    int trips = 0;        // trips that carried it
    bool active = false;  // the vehicle's latest stored trip carries it
};

// The codes of the vehicle's trips (by its name) that started within the dates (both ends counted),
// in the order they were first seen. "Active" is judged by the vehicle's latest trip of all, within
// the dates or not. `busType`: the vehicle's manufacturer for the catalogue. False after a reported
// database error.
[[nodiscard]] bool QueryTroubleCodeHistory(CTripDatabase& db, const DtcCatalogue& dtcs, const std::string& vehicleName,
                                           int32_t busType, int32_t from, int32_t to,
                                           std::vector<TroubleCodeHistoryEntry>& list);

// A code one of the trips just stored brought to a vehicle that none of its other trips carried.
struct NewTroubleCode {
    std::string vehicle;
    TroubleCodeHistoryEntry entry;  // first seen in the new trip
};

// The codes that the trips of `storedTripIds` brought new to their vehicles, by vehicle (in the order
// of the trips) and then in the order first seen. Codes are looked up under each vehicle's
// manufacturer as `vehicles` has it, the trip's own bus type for a vehicle not listed. False after a
// reported database error.
[[nodiscard]] bool FindNewTroubleCodes(CTripDatabase& db, const DtcCatalogue& dtcs, const VehicleList& vehicles,
                                       const std::vector<int32_t>& storedTripIds, std::vector<NewTroubleCode>& list);

}  // namespace odrik
