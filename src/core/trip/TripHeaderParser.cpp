#include "core/trip/TripHeaderParser.h"

#include <algorithm>

#include "core/base/TripEncodings.h"
#include "core/trip/TripStreamFormat.h"

namespace odrik {
namespace {

using namespace tripformat;

constexpr const char* kVinError = "VIN ERROR";

bool IsVinByte(uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           byte == 0x00 || byte == ' ';
}

std::string ReadVin(const uint8_t* vin) {
    if (vin[0] == kNoVin) return {};
    const uint8_t* const vinEnd = vin + kVinLength;
    if (!std::all_of(vin, vinEnd, IsVinByte)) return kVinError;
    return std::string(vin, std::find(vin, vinEnd, 0x00));  // a zero byte ends the text early
}

char ReadinessCharacter(uint8_t status) {
    switch (status) {
        case 0: return '0';
        case 1:
        case 0xCC: return '1';
        case 2: return '2';
        default: return '3';
    }
}

// Offsets are kept in one byte; a PID whose data would start beyond any sample's body (at most 254
// bytes) counts as absent rather than wrapping round to a wrong byte.
uint8_t SampleOffset(size_t runningOffset) {
    return runningOffset < kNoOffset ? static_cast<uint8_t>(runningOffset) : kNoOffset;
}

void ReadPidList(TripRecord& trip, const uint8_t* pids, size_t count, const PidCatalogue& catalogue) {
    ForEachSampleOffset(catalogue, pids, count, [&trip](uint8_t id, size_t offset) {
        if (id == kVehicleSpeedPid) trip.speedOffset = SampleOffset(offset);
        if (id == kMafPid) trip.mafOffset = SampleOffset(offset);
    });
    trip.pidCount = static_cast<int32_t>(count);
    trip.DataFlowList = BytesToHexText(pids, count);
}

}  // namespace

HeaderParse ParseTripHeader(TripRecord& trip, const uint8_t* data, size_t size, const TripDecoding& decoding) {
    if (size < kHeaderFixedSize || !StartsWithHeaderMagic(data, size)) return {};
    trip.sequence = data[kHeaderSequence];
    trip.TimeF = StampTimeF(data + kHeaderSecond);
    trip.DateF = StampDateF(data + kHeaderSecond);
    const uint8_t period = data[kHeaderPeriod];
    trip.Circle = static_cast<float>((period >> 4) + (period & 0x0F) / 10.0);
    trip.protocol = data[kHeaderProtocol];
    trip.vin = ReadVin(data + kHeaderVin);
    // A stored trip is decoded whole all the same: should it be deleted before the save, the save
    // stores it again instead of renaming a trip that is no longer there.
    if (decoding.findStoredTrip) decoding.findStoredTrip(trip);

    trip.im.clear();
    for (size_t i = 0; i < kReadinessCount; ++i) trip.im += ReadinessCharacter(data[kHeaderReadiness + i]);
    const uint8_t* thresholds = data + kHeaderThresholds;
    trip.Accelerator1 = thresholds[0];
    trip.Accelerator2 = thresholds[1];
    trip.Decelerator1 = thresholds[2];
    trip.Decelerator2 = thresholds[3];
    trip.SpeedBands1 = thresholds[4];
    trip.SpeedBands2 = thresholds[5];
    trip.SpeedBands3 = thresholds[6];

    const size_t pidCount = data[kHeaderPidCount];
    if (pidCount > kMaxLoggedPids) return {HeaderStatus::TooManyPids, 0, pidCount};
    if (size - kHeaderFixedSize < pidCount) return {};
    ReadPidList(trip, data + kHeaderFixedSize, pidCount, decoding.pids);
    trip.Fuel = 0.0f;
    return {HeaderStatus::Parsed, kHeaderFixedSize + pidCount};
}

}  // namespace odrik
