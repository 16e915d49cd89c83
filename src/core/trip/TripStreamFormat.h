#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace odrik {

// The logger's trip storage format: what its flash sectors hold, byte for byte.
//
// A trip-start block begins with the trip header; a continuation block begins with a sequence
// byte and continues the record stream of the trip begun in an earlier block.
namespace tripformat {

constexpr std::string_view kHeaderMagic = "ODREC";
constexpr std::string_view kTripEndMarker = "TRIPEND";

constexpr size_t kPageSize = 256;
constexpr size_t kMaxPagesPerBlock = 256;  // one flash sector: 65,536 bytes

// Trip header offsets.
constexpr size_t kHeaderSequence = 6;
constexpr size_t kHeaderSecond = 7;  // then minute, hour, day of week, day, month, year (BCD)
constexpr size_t kHeaderPeriod = 14;
constexpr size_t kHeaderProtocol = 15;
constexpr size_t kHeaderVin = 16;
constexpr size_t kVinLength = 17;
constexpr size_t kHeaderReadiness = 33;
constexpr size_t kReadinessCount = 12;
constexpr size_t kHeaderThresholds = 45;  // Accelerator1 .. SpeedBands3, one byte each
constexpr size_t kHeaderPidCount = 52;
constexpr size_t kHeaderFixedSize = 53;  // the PID list follows
constexpr uint8_t kNoVin = 0xFF;         // first VIN byte when the vehicle gave none

// Record stream.
enum RecordType : uint8_t {
    kSampleRecord = 0,
    kTroubleCodeRecord = 1,
    kFreezeFrameHeaderRecord = 2,
    kFreezeFrameDataRecord = 3,
    kTripEndRecord = 4,
};
constexpr uint8_t kEndOfStreamLength = 0xFF;
constexpr size_t kTimeStampSize = 7;     // second, minute, hour, day of week, day, month, year
constexpr size_t kTripEndBodySize = 14;  // time stamp and "TRIPEND"
constexpr uint8_t kStoredCodesMarker = 0x55;
constexpr uint8_t kPendingCodesMarker = 0xAA;

}  // namespace tripformat

// A BCD byte: high nibble * 10 + low nibble, the nibbles unchecked.
constexpr int32_t BcdValue(uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

// A device time stamp (second, minute, hour, day of week, day, month, year - 2000; BCD) as the
// program's encodings. `stamp` points at its seven bytes.
constexpr int32_t StampTimeF(const uint8_t* stamp) {
    return BcdValue(stamp[2]) * 3600 + BcdValue(stamp[1]) * 60 + BcdValue(stamp[0]);
}
constexpr int32_t StampDateF(const uint8_t* stamp) {
    return (2000 + BcdValue(stamp[6])) * 10000 + BcdValue(stamp[5]) * 100 + BcdValue(stamp[4]);
}

// True when `bytes` (of `size`) starts with the trip header magic.
[[nodiscard]] inline bool StartsWithHeaderMagic(const uint8_t* bytes, size_t size) {
    return size >= tripformat::kHeaderMagic.size() &&
           std::string_view(reinterpret_cast<const char*>(bytes), tripformat::kHeaderMagic.size()) ==
               tripformat::kHeaderMagic;
}

}  // namespace odrik
