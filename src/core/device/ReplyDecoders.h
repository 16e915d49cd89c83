#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/device/DeviceFrame.h"

namespace odrik {

// The logger's clock as it travels: seven packed-BCD bytes in this order.
struct DeviceClock {
    uint8_t second = 0;
    uint8_t minute = 0;
    uint8_t hour = 0;
    uint8_t weekday = 1;  // 1 Sunday ... 7 Saturday
    uint8_t day = 1;
    uint8_t month = 1;
    uint8_t year = 0;  // two digits: the year - 2000

    bool operator==(const DeviceClock&) const = default;
};

// The reply to GetSpeed: byte 3, three flags (bytes 4 to 6), bytes 7 to 9; the speed value is byte 9.
struct SpeedBlock {
    uint8_t number = 0;
    bool flags[3] = {false, false, false};
    uint8_t values[3] = {0, 0, 0};
    uint8_t SpeedValue() const { return values[2]; }
};

constexpr size_t kMaxLoggedPids = 100;

// The PIDs the logger samples: every one, or a list of at most kMaxLoggedPids one-byte numbers.
struct LoggedPids {
    bool all = false;
    std::vector<uint8_t> pids;

    bool operator==(const LoggedPids&) const = default;
};

struct DeviceVersion {
    uint8_t major = 0;
    uint8_t minor = 0;
};

struct MemoryInfo {
    uint8_t usedSectors = 0;
    uint8_t freeSectors = 0;
};

constexpr size_t kSerialNumberLength = 10;

// Packed BCD: tens in the high nibble, units in the low one. Nothing for a value above 99.
[[nodiscard]] std::optional<uint8_t> EncodeBcd(unsigned value);
// Nothing when a nibble is no decimal digit.
[[nodiscard]] std::optional<uint8_t> DecodeBcd(uint8_t byte);

// The decoders take a frame that passed CheckReplyFrame and check LEN and the reply code themselves;
// nothing comes back when either is not what the command answers, or a field is out of range.
[[nodiscard]] std::optional<DeviceClock> DecodeClock(const DeviceFrame& reply);      // LEN 9, code 0x45, BCD digits
[[nodiscard]] std::optional<SpeedBlock> DecodeSpeedBlock(const DeviceFrame& reply);  // LEN 9, code 0x56
// Code 0x4F; LEN 2 or 3: every PID; else a count bounded by the bytes carried and by kMaxLoggedPids.
[[nodiscard]] std::optional<LoggedPids> DecodeLoggedPids(const DeviceFrame& reply);
[[nodiscard]] std::optional<uint8_t> DecodeFlashNum(const DeviceFrame& reply);       // LEN 3, code 0x40
[[nodiscard]] std::optional<MemoryInfo> DecodeMemoryInfo(const DeviceFrame& reply);  // LEN 4, code 0x43
[[nodiscard]] std::optional<DeviceVersion> DecodeVersion(const DeviceFrame& reply,
                                                         uint8_t command);  // LEN 4, command + 0x40
// LEN 12, code 0x4E. The ten bytes up to the first zero; a byte that is no printable ASCII reads '?'.
[[nodiscard]] std::optional<std::string> DecodeSerialNumber(const DeviceFrame& reply);

// "2009-03-07 14:05:09": the year as 20 followed by the two digits.
std::string FormatDeviceClock(const DeviceClock& clock);
// "V%d.%d".
std::string FormatVersion(const DeviceVersion& version);

// The clock to send for a local date and time: weekday 1 + day of the week (Sunday 0), the year as
// year - 2000. Nothing for a year outside 2000 to 2099, which two BCD digits cannot carry.
[[nodiscard]] std::optional<DeviceClock> ClockFromLocalTime(const std::tm& local);

}  // namespace odrik
