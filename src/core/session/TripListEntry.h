#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/trip/TripRecord.h"

namespace odrik {

// What the download's trip list shows of one record, copied whenever the list changes: whoever
// shows the list keeps it while the workers own the records. Tied to its record by index, so
// removing an entry renumbers no other.
struct TripListEntry {
    size_t recordIndex = 0;
    uint8_t sequence = 0;
    int32_t DateF = 0;
    int32_t TimeF = 0;
    int32_t DateE = 0;
    int32_t TimeE = 0;
    std::string vin;
    std::string Vehicle;
    std::string Driver;
    bool stored = false;  // the record has its TripLog row
    int dtcCount = 0;     // codes of the last trouble-code reading
};

inline TripListEntry MakeTripListEntry(const TripRecord& trip, size_t recordIndex) {
    return {recordIndex,
            trip.sequence,
            trip.DateF,
            trip.TimeF,
            trip.DateE,
            trip.TimeE,
            trip.vin,
            trip.Vehicle,
            trip.Driver,
            trip.ID > 0,
            trip.dtcFrames.empty() ? 0 : trip.dtcFrames.back().CodeCount()};
}

}  // namespace odrik
