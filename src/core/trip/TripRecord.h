#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/FieldWidths.h"
#include "core/trip/TripSampleList.h"

namespace odrik {

constexpr uint8_t kNoOffset = 0xFF;  // the PID is not in the logged list

struct FreezeFrameRecord {
    int32_t DateF = 0;
    int32_t TimeF = 0;
    std::string framelist;  // HexText of the frame's PID numbers
    std::string frameval;   // HexText of the frame's data bytes
};

struct DtcFrameRecord {
    int32_t DateF = 0;
    int32_t TimeF = 0;
    std::string SaveFrame;     // HexText of the stored trouble-code bytes
    std::string PendingFrame;  // HexText of the pending trouble-code bytes

    // Each code is two bytes, three HexText characters each.
    int CodeCount() const { return static_cast<int>((SaveFrame.size() + PendingFrame.size()) / 6); }
};

// The braking and acceleration thresholds (g) a trip's events were counted with. Trips stored
// before the program kept them do not know theirs.
struct EventThresholds {
    float accelerationHard = 0.0f;
    float accelerationExtreme = 0.0f;
    float brakingHard = 0.0f;
    float brakingExtreme = 0.0f;
    bool known = false;
};

// One trip, from the device's record stream to the database and back. A default-constructed
// record is the reset state.
struct TripRecord {
    int32_t ID = 0;        // TripLog row; 0 or less while not stored
    uint8_t sequence = 0;  // while decoding: the sequence byte the next block must start with
    // The user removed the trip from the download list. Kept apart from the sequence byte, whose
    // every value (0xFF included) is one a device may send.
    bool removed = false;
    // The trip's next block never came (a sector missing from the file or the flash): what arrived
    // is stored all the same, marked so, and replaced when the whole trip arrives later.
    bool incomplete = false;
    std::string Device;
    std::string Driver;
    std::string Vehicle;
    int32_t BusType = 0;
    int32_t DateF = 0;
    int32_t TimeF = 0;
    float Circle = 0.0f;  // sample period, seconds
    int32_t protocol = 0;
    std::string vin;  // empty: none; "VIN ERROR": the device's bytes were no VIN
    std::string im;   // 12 readiness characters '0'..'3'
    int32_t Accelerator1 = 0;
    int32_t Accelerator2 = 0;
    int32_t Decelerator1 = 0;
    int32_t Decelerator2 = 0;
    int32_t SpeedBands1 = 0;
    int32_t SpeedBands2 = 0;
    int32_t SpeedBands3 = 0;  // km/h
    int32_t pidCount = 0;
    std::string DataFlowList;  // HexText of the logged PIDs, device order
    uint8_t speedOffset = kNoOffset;
    uint8_t mafOffset = kNoOffset;
    float Fuel = 0.0f;     // L/100 km
    float FuelMPG = 0.0f;  // miles per US gallon
    TripSampleList samples;
    // `samples` holds every sample of the stored trip: the detail views read them from the
    // database once, the first time either of them shows the trip.
    bool samplesLoaded = false;
    std::vector<FreezeFrameRecord> freezeFrames;
    std::vector<DtcFrameRecord> dtcFrames;
    int32_t DateE = 0;
    int32_t TimeE = 0;
    float FuleUsed = 0.0f;  // nothing computes it; stored as 0
    float Distance = 0.0f;  // km
    int32_t MaxSpeed = 0;
    int32_t AvgSpeed = 0;
    int32_t DecelerationHard = 0;
    int32_t DecelerationExtreme = 0;
    int32_t AccelerationHard = 0;
    int32_t AccelerationExtreme = 0;
    int32_t IdleTime = 0;
    int32_t SpeedOverTime = 0;
    EventThresholds countedWith;
};

}  // namespace odrik
