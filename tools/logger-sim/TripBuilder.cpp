/*
 * Assembles one logger trip as bytes for tests and the simulator. The header comes from
 * HeaderBytes on demand, while every record call appends to stream_ at once, in call order.
 * Ordinary records are a type byte, a length byte and the body. A trip-end record has no length
 * byte: the type, 7 time bytes and 7 marker bytes. Each sample raises sampleCount_, and Clock
 * derives the default time of later trouble-code, freeze-frame and end records from that count and
 * period_. Sample keeps the last engine state so that Speeds and EngineOffTail continue from it.
 */
#include "TripBuilder.h"

#include <algorithm>
#include <cctype>

#include "DrivingModel.h"

namespace odrik::sim {
namespace {

constexpr uint8_t kStoredCodesMarker = 0x55;
constexpr uint8_t kPendingCodesMarker = 0xAA;

// The length byte counts bytes, not codes, and each code is written high byte first: {0x0143}
// gives 02 01 43. With more than 127 codes the length byte wraps.
void AppendCodes(std::vector<uint8_t>& body, const std::vector<uint16_t>& codes) {
    body.push_back(static_cast<uint8_t>(codes.size() * 2));
    for (const uint16_t code : codes) {
        body.push_back(static_cast<uint8_t>(code >> 8));
        body.push_back(static_cast<uint8_t>(code & 0xFF));
    }
}

}  // namespace

// For 0x25 this gives 2 + 5 / 10 = 2.5 seconds.
double PeriodSeconds(uint8_t periodByte) { return (periodByte >> 4) + (periodByte & 0x0F) / 10.0; }

// Second comes first and the year last, as two BCD digits: 2012 becomes ToBcd(12). The weekday
// byte is Weekday's value as is.
std::array<uint8_t, 7> RecordTimeBytes(const DeviceTime& time) {
    return {ToBcd(time.second), ToBcd(time.minute), ToBcd(time.hour),       static_cast<uint8_t>(Weekday(time)),
            ToBcd(time.day),    ToBcd(time.month),  ToBcd(time.year - 2000)};
}

// Any length other than 5 gives 0. The first letter picks the top two bits (P or anything unknown
// 0, C 1, B 2, U 3), and the four characters after it become hex nibbles from high to low.
uint16_t TroubleCode(std::string_view text) {
    if (text.size() != 5) {
        return 0;
    }
    uint16_t system = 0;
    switch (std::toupper(static_cast<unsigned char>(text[0]))) {
        case 'C': system = 1; break;
        case 'B': system = 2; break;
        case 'U': system = 3; break;
        default: system = 0; break;
    }
    // The system bits share the top nibble with the first digit, so "C1234" gives 0x4000 | 0x1234
    // = 0x5234, while "P0143" gives 0x0143.
    uint16_t code = static_cast<uint16_t>(system << 14);
    for (size_t i = 1; i < 5; ++i) {
        const char digit = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        const int nibble = std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0' : digit - 'A' + 10;
        code = static_cast<uint16_t>(code | (nibble & 0x0F) << (4 * (4 - i)));
    }
    return code;
}

// The layout is 7 time bytes, 0x55, the stored list, 0xAA, the pending list. With no codes at all
// the body is 7 + 1 + 1 + 1 + 1 = 11 bytes.
std::vector<uint8_t> TroubleCodeBody(const DeviceTime& time, const std::vector<uint16_t>& stored,
                                     const std::vector<uint16_t>& pending) {
    const std::array<uint8_t, 7> timeBytes = RecordTimeBytes(time);
    std::vector<uint8_t> body(timeBytes.begin(), timeBytes.end());
    body.push_back(kStoredCodesMarker);
    AppendCodes(body, stored);
    body.push_back(kPendingCodesMarker);
    AppendCodes(body, pending);
    return body;
}

// Gives the header a valid VIN and marks every readiness byte 1 before any setter runs.
TripBuilder::TripBuilder() {
    Vin("1FMCU0GX3DUB21397");
    readiness_.fill(1);
}

TripBuilder& TripBuilder::Start(const DeviceTime& start) {
    start_ = start;
    return *this;
}

TripBuilder& TripBuilder::Period(uint8_t periodByte) {
    period_ = periodByte;
    return *this;
}

TripBuilder& TripBuilder::Protocol(uint8_t protocol) {
    protocol_ = protocol;
    return *this;
}

// Shorter text is padded with 0x00 and longer text is cut to 17 bytes.
TripBuilder& TripBuilder::Vin(std::string_view vin) {
    vin_.fill(0x00);
    std::copy_n(vin.begin(), std::min(vin.size(), vin_.size()), vin_.begin());
    return *this;
}

TripBuilder& TripBuilder::NoVin() {
    vin_.fill(0xFF);
    return *this;
}

TripBuilder& TripBuilder::VinBytes(const std::array<uint8_t, kVinLength>& bytes) {
    vin_ = bytes;
    return *this;
}

TripBuilder& TripBuilder::Readiness(const std::array<uint8_t, kReadinessCount>& bytes) {
    readiness_ = bytes;
    return *this;
}

TripBuilder& TripBuilder::Thresholds(const TripThresholds& thresholds) {
    thresholds_ = thresholds;
    return *this;
}

TripBuilder& TripBuilder::Pids(std::vector<uint8_t> pids) {
    pids_ = std::move(pids);
    return *this;
}

// Fills the 5 magic bytes the same way: zero padding and cutting.
TripBuilder& TripBuilder::Magic(std::string_view magic) {
    magic_.fill(0);
    std::copy_n(magic.begin(), std::min(magic.size(), magic_.size()), magic_.begin());
    return *this;
}

TripBuilder& TripBuilder::Sequence(uint8_t sequence) {
    hasSequence_ = true;
    sequence_ = sequence;
    return *this;
}

// Stores the state first, so the next Speeds or EngineOffTail derives its sample from this one.
TripBuilder& TripBuilder::Sample(const EngineState& state) {
    lastState_ = state;
    return SampleBytes(EncodeSample(pids_, state));
}

TripBuilder& TripBuilder::Speeds(std::initializer_list<int> speedsKmh) { return Speeds(std::vector<int>(speedsKmh)); }

// Each speed is derived from the previous sample's state and speed over one period, so the speeds
// form a chain.
TripBuilder& TripBuilder::Speeds(const std::vector<int>& speedsKmh) {
    for (const int speed : speedsKmh) {
        Sample(EngineStateForSpeed(lastState_, speed, lastState_.speedKmh, PeriodSeconds(period_)));
    }
    return *this;
}

TripBuilder& TripBuilder::EngineOffTail(int count) {
    for (int i = 0; i < count; ++i) {
        Sample(EngineOffState(lastState_));
    }
    return *this;
}

// Every sample record counts toward Clock, including one with a short or damaged body.
TripBuilder& TripBuilder::SampleBytes(const std::vector<uint8_t>& body) {
    ++sampleCount_;
    return Record(static_cast<uint8_t>(RecordType::Sample), body);
}

// Uses the current Clock and adds no sample, so several such records in a row share one time.
TripBuilder& TripBuilder::TroubleCodes(const std::vector<uint16_t>& stored, const std::vector<uint16_t>& pending) {
    return TroubleCodes(Clock(), stored, pending);
}

TripBuilder& TripBuilder::TroubleCodes(const DeviceTime& time, const std::vector<uint16_t>& stored,
                                       const std::vector<uint16_t>& pending) {
    return Record(static_cast<uint8_t>(RecordType::TroubleCodes), TroubleCodeBody(time, stored, pending));
}

TripBuilder& TripBuilder::FreezeFrame(const std::vector<uint8_t>& pids, const EngineState& state) {
    return FreezeFrameBytes(Clock(), pids, EncodeSample(pids, state));
}

// The header body is 7 time bytes followed by the PID list bytes as given. The data record follows
// directly, with nothing checked between them.
TripBuilder& TripBuilder::FreezeFrameBytes(const DeviceTime& time, const std::vector<uint8_t>& listBytes,
                                           const std::vector<uint8_t>& dataBytes) {
    const std::array<uint8_t, 7> timeBytes = RecordTimeBytes(time);
    std::vector<uint8_t> header(timeBytes.begin(), timeBytes.end());
    header.insert(header.end(), listBytes.begin(), listBytes.end());
    Record(static_cast<uint8_t>(RecordType::FreezeFrameHeader), header);
    return Record(static_cast<uint8_t>(RecordType::FreezeFrameData), dataBytes);
}

// Only the low 8 bits of the body size are stored, so a body over 255 bytes gets a wrapped length
// but is still appended whole.
TripBuilder& TripBuilder::Record(uint8_t type, const std::vector<uint8_t>& body) {
    stream_.push_back(type);
    stream_.push_back(static_cast<uint8_t>(body.size()));
    stream_.insert(stream_.end(), body.begin(), body.end());
    return *this;
}

TripBuilder& TripBuilder::RawBytes(const std::vector<uint8_t>& bytes) {
    stream_.insert(stream_.end(), bytes.begin(), bytes.end());
    return *this;
}

TripBuilder& TripBuilder::End() { return EndAt(Clock()); }

// The marker is cut or zero-padded to 7 bytes. The default "TRIPEND" fills them exactly.
TripBuilder& TripBuilder::EndAt(const DeviceTime& time, std::string_view marker) {
    stream_.push_back(static_cast<uint8_t>(RecordType::TripEnd));
    const std::array<uint8_t, 7> timeBytes = RecordTimeBytes(time);
    stream_.insert(stream_.end(), timeBytes.begin(), timeBytes.end());
    for (size_t i = 0; i < 7; ++i) {
        stream_.push_back(i < marker.size() ? static_cast<uint8_t>(marker[i]) : 0x00);
    }
    return *this;
}

// Works in tenths to avoid floating point. With period 0x25 and 3 samples, tenths = 3 × 25 = 75,
// so the clock is start + 7 s and the half second is dropped.
DeviceTime TripBuilder::Clock() const {
    const int64_t tenths = static_cast<int64_t>(sampleCount_) * ((period_ >> 4) * 10 + (period_ & 0x0F));
    return AddSeconds(start_, tenths / 10);
}

// The header is 5 magic, 1 unused, 1 sequence, 7 time, period, protocol, 17 VIN, 12 readiness, 7
// thresholds and 1 PID count. That totals 53 bytes, matching kTripHeaderFixedSize, before the PIDs
// themselves.
std::vector<uint8_t> TripBuilder::HeaderBytes(uint8_t sequence) const {
    std::vector<uint8_t> header(magic_.begin(), magic_.end());
    header.push_back(0x00);  // byte 5, unused
    header.push_back(sequence);
    const std::array<uint8_t, 7> timeBytes = RecordTimeBytes(start_);
    header.insert(header.end(), timeBytes.begin(), timeBytes.end());
    header.push_back(period_);
    header.push_back(protocol_);
    header.insert(header.end(), vin_.begin(), vin_.end());
    header.insert(header.end(), readiness_.begin(), readiness_.end());
    header.insert(header.end(),
                  {thresholds_.accelerator1, thresholds_.accelerator2, thresholds_.decelerator1,
                   thresholds_.decelerator2, thresholds_.speedBand1, thresholds_.speedBand2, thresholds_.speedBand3});
    header.push_back(static_cast<uint8_t>(pids_.size()));
    header.insert(header.end(), pids_.begin(), pids_.end());
    return header;
}

}  // namespace odrik::sim
