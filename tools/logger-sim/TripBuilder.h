#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "DeviceTime.h"
#include "SimPids.h"

namespace odrik::sim {

// Record type bytes of the logger's trip stream.
enum class RecordType : uint8_t {
    Sample = 0,
    TroubleCodes = 1,
    FreezeFrameHeader = 2,
    FreezeFrameData = 3,
    TripEnd = 4,
};

// The seven threshold bytes of a trip header, in header order.
struct TripThresholds {
    uint8_t accelerator1 = 30;
    uint8_t accelerator2 = 45;
    uint8_t decelerator1 = 35;
    uint8_t decelerator2 = 50;
    uint8_t speedBand1 = 60;
    uint8_t speedBand2 = 90;
    uint8_t speedBand3 = 120;
};

inline constexpr size_t kTripHeaderFixedSize = 53;  // the header without its PID list
inline constexpr size_t kVinLength = 17;
inline constexpr size_t kReadinessCount = 12;

// Builds one trip as the logger records it: the "ODREC" header and its record stream.
//
// Header fields have working defaults (2012-05-29 08:00:00, period 1.0 s, protocol 6, a valid VIN,
// every readiness byte 1, default thresholds, DefaultLoggedPids()); set what a test needs, then add
// records in stream order. Times of trouble-code and freeze-frame records default to the trip's
// clock: start + samples so far x period. Nothing is checked, so damaged trips are built with the
// same calls (a short SampleBytes, Record with an unknown type, RawBytes for a cut record...).
// Place the trip into flash sectors with FlashImage::AddTrip.
class TripBuilder {
public:
    TripBuilder();

    TripBuilder& Start(const DeviceTime& start);
    TripBuilder& Period(uint8_t periodByte);  // high nibble seconds, low nibble tenths: 0x10 = 1.0 s
    TripBuilder& Protocol(uint8_t protocol);
    TripBuilder& Vin(std::string_view vin);                               // up to 17 characters, padded with 0x00
    TripBuilder& NoVin();                                                 // first VIN byte 0xFF: the car gave none
    TripBuilder& VinBytes(const std::array<uint8_t, kVinLength>& bytes);  // e.g. an invalid VIN
    TripBuilder& Readiness(const std::array<uint8_t, kReadinessCount>& bytes);
    TripBuilder& Thresholds(const TripThresholds& thresholds);
    TripBuilder& Pids(std::vector<uint8_t> pids);
    TripBuilder& Magic(std::string_view magic);  // 5 bytes; anything but "ODREC" is no trip header
    // The header's sequence byte. Without it FlashImage uses the trip's first sector number.
    TripBuilder& Sequence(uint8_t sequence);

    // A sample of the logged PIDs for this state (SimPids encoders).
    TripBuilder& Sample(const EngineState& state);
    // Samples with these speeds, engine running (idle when standing), other values plausible.
    TripBuilder& Speeds(std::initializer_list<int> speedsKmh);
    TripBuilder& Speeds(const std::vector<int>& speedsKmh);
    // Samples of a switched-off engine (engine speed 0, vehicle speed 0) closing the trip.
    TripBuilder& EngineOffTail(int count);
    // A sample record with exactly this body (any length).
    TripBuilder& SampleBytes(const std::vector<uint8_t>& body);
    // A trouble-code reading (type 1) with both markers; codes as the car reports them (0x0143).
    TripBuilder& TroubleCodes(const std::vector<uint16_t>& stored, const std::vector<uint16_t>& pending);
    TripBuilder& TroubleCodes(const DeviceTime& time, const std::vector<uint16_t>& stored,
                              const std::vector<uint16_t>& pending);
    // A freeze frame: header record (type 2, list bytes) then data record (type 3).
    TripBuilder& FreezeFrame(const std::vector<uint8_t>& pids, const EngineState& state);
    TripBuilder& FreezeFrameBytes(const DeviceTime& time, const std::vector<uint8_t>& listBytes,
                                  const std::vector<uint8_t>& dataBytes);
    // Any record of types 0-3 (or an unknown type): type, length byte, body.
    TripBuilder& Record(uint8_t type, const std::vector<uint8_t>& body);
    // Bytes appended to the stream as they are: a cut record, a lone type byte, erased flash.
    TripBuilder& RawBytes(const std::vector<uint8_t>& bytes);
    // The trip-end record at the trip's clock, or at a given time with a given marker.
    TripBuilder& End();
    TripBuilder& EndAt(const DeviceTime& time, std::string_view marker = "TRIPEND");

    // The header (53 + PID count bytes) with the given sequence byte.
    std::vector<uint8_t> HeaderBytes(uint8_t sequence) const;
    // The record stream that follows the header.
    const std::vector<uint8_t>& StreamBytes() const { return stream_; }
    bool HasSequence() const { return hasSequence_; }
    uint8_t SequenceByte() const { return sequence_; }

    const DeviceTime& StartTime() const { return start_; }
    const std::vector<uint8_t>& LoggedPids() const { return pids_; }
    int SampleCount() const { return sampleCount_; }
    // Start + samples so far x period (tenths of seconds dropped).
    DeviceTime Clock() const;

private:
    DeviceTime start_;
    uint8_t period_ = 0x10;
    uint8_t protocol_ = 6;
    std::array<uint8_t, kVinLength> vin_{};
    std::array<uint8_t, kReadinessCount> readiness_{};
    TripThresholds thresholds_;
    std::vector<uint8_t> pids_ = DefaultLoggedPids();
    std::array<char, 5> magic_ = {'O', 'D', 'R', 'E', 'C'};
    bool hasSequence_ = false;
    uint8_t sequence_ = 0;
    std::vector<uint8_t> stream_;
    int sampleCount_ = 0;
    EngineState lastState_;
};

// Seconds of a sample period byte: high nibble + low nibble / 10.
double PeriodSeconds(uint8_t periodByte);

// Trouble code text ("P0143", "C1234", "B0001", "U0100") to its two bytes as a number (0x0143).
uint16_t TroubleCode(std::string_view text);

// The body of a trouble-code record (markers 0x55 and 0xAA included), for tests that damage it.
std::vector<uint8_t> TroubleCodeBody(const DeviceTime& time, const std::vector<uint16_t>& stored,
                                     const std::vector<uint16_t>& pending);

// Date and time bytes of a record: second, minute, hour, weekday, day, month, year - 2000 (BCD).
std::array<uint8_t, 7> RecordTimeBytes(const DeviceTime& time);

}  // namespace odrik::sim
