/*
 * Decodes the logger's reply frames into values and encodes the values it is sent. Each
 * fixed-length decoder first checks the frame's LEN and reply code with IsReplyWith, then reads
 * its fields from data[3] onward. The clock's fields travel as BCD, hence the two BCD helpers. Any
 * mismatch gives nothing rather than a partial value. The formatting functions and
 * ClockFromLocalTime turn values into display text and the local time into a device clock.
 */
#include "core/device/ReplyDecoders.h"

#include <cstdio>

namespace odrik {

namespace {

constexpr uint8_t kClockLen = 9;
constexpr uint8_t kSpeedLen = 9;
constexpr uint8_t kFlashNumLen = 3;
constexpr uint8_t kMemoryInfoLen = 4;
constexpr uint8_t kVersionLen = 4;
constexpr uint8_t kSerialNumberLen = 12;

// The sum is converted to uint8_t, so a result above 255 wraps.
constexpr uint8_t ReplyCodeOf(uint8_t command) { return command + kReplyCodeOffset; }

}  // namespace

// Example: 47 becomes 0x47; values of 100 and above cannot be written in two digits.
std::optional<uint8_t> EncodeBcd(unsigned value) {
    if (value > 99) return std::nullopt;
    return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

std::optional<uint8_t> DecodeBcd(uint8_t byte) {
    const uint8_t tens = byte >> 4;
    const uint8_t units = byte & 0x0F;
    // Example: 0x4A has a units nibble of 10 and is refused.
    if (tens > 9 || units > 9) return std::nullopt;
    return static_cast<uint8_t>(tens * 10 + units);
}

std::optional<DeviceClock> DecodeClock(const DeviceFrame& reply) {
    if (!IsReplyWith(reply, kClockLen, ReplyCodeOf(command::kGetClock))) return std::nullopt;
    uint8_t fields[7];
    // The seven bytes from data[3] fill DeviceClock in its field order; a single byte that is not
    // BCD refuses the whole reply.
    for (size_t i = 0; i < 7; ++i) {
        const auto value = DecodeBcd(reply.data[3 + i]);
        if (!value) return std::nullopt;
        fields[i] = *value;
    }
    return DeviceClock{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
}

std::optional<SpeedBlock> DecodeSpeedBlock(const DeviceFrame& reply) {
    if (!IsReplyWith(reply, kSpeedLen, ReplyCodeOf(command::kGetSpeed))) return std::nullopt;
    SpeedBlock block;
    block.number = reply.data[3];
    for (size_t i = 0; i < 3; ++i) {
        block.flags[i] = reply.data[4 + i] != 0;
        block.values[i] = reply.data[7 + i];
    }
    return block;
}

std::optional<LoggedPids> DecodeLoggedPids(const DeviceFrame& reply) {
    if (ReplyCode(reply) != ReplyCodeOf(command::kGetLoggedPids)) return std::nullopt;
    const uint8_t len = ReplyLen(reply);
    if (len < 2) return std::nullopt;
    LoggedPids logged;
    // A LEN of 2 or 3 carries no PID list and means all PIDs are logged.
    if (len == 2 || len == 3) {
        logged.all = true;
        return logged;
    }
    // LEN counts the code, the count byte, the PID bytes and the checksum.
    const size_t carried = len - 3u;
    size_t count = reply.data[3];
    // Example: a LEN of 7 carries 4 PID bytes. A count byte of 6 is cut to 4, and then to
    // kMaxLoggedPids if that is smaller.
    if (count > carried) count = carried;
    if (count > kMaxLoggedPids) count = kMaxLoggedPids;
    logged.pids.assign(reply.data.begin() + 4, reply.data.begin() + 4 + static_cast<std::ptrdiff_t>(count));
    return logged;
}

std::optional<uint8_t> DecodeFlashNum(const DeviceFrame& reply) {
    if (!IsReplyWith(reply, kFlashNumLen, ReplyCodeOf(command::kGetFlashNum))) return std::nullopt;
    return reply.data[3];
}

std::optional<MemoryInfo> DecodeMemoryInfo(const DeviceFrame& reply) {
    if (!IsReplyWith(reply, kMemoryInfoLen, ReplyCodeOf(command::kGetMemoryInfo))) return std::nullopt;
    return MemoryInfo{reply.data[3], reply.data[4]};
}

std::optional<DeviceVersion> DecodeVersion(const DeviceFrame& reply, uint8_t command) {
    if (!IsReplyWith(reply, kVersionLen, ReplyCodeOf(command))) return std::nullopt;
    return DeviceVersion{reply.data[3], reply.data[4]};
}

std::optional<std::string> DecodeSerialNumber(const DeviceFrame& reply) {
    if (!IsReplyWith(reply, kSerialNumberLen, ReplyCodeOf(command::kGetSerialNumber))) return std::nullopt;
    std::string serial;
    for (size_t i = 0; i < kSerialNumberLength; ++i) {
        const uint8_t byte = reply.data[3 + i];
        // A zero byte ends the serial early, and bytes outside printable ASCII show as '?'.
        if (byte == 0) break;
        serial += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
    }
    return serial;
}

std::string FormatDeviceClock(const DeviceClock& clock) {
    char text[32];
    // The year is held as two digits, so a year of 24 prints as 2024.
    std::snprintf(text, sizeof text, "20%02d-%02d-%02d %02d:%02d:%02d", clock.year, clock.month, clock.day, clock.hour,
                  clock.minute, clock.second);
    return text;
}

std::string FormatVersion(const DeviceVersion& version) {
    char text[16];
    // Example: major 1 and minor 3 print as V1.3.
    std::snprintf(text, sizeof text, "V%d.%d", version.major, version.minor);
    return text;
}

std::optional<DeviceClock> ClockFromLocalTime(const std::tm& local) {
    const int year = local.tm_year + 1900;
    if (year < 2000 || year > 2099) return std::nullopt;
    // The year travels as its low byte plus 0x30, which is year - 2000 throughout this century.
    const auto twoDigitYear = static_cast<uint8_t>(((year & 0xFF) + 0x30) & 0xFF);
    // The weekday counts from 1 for Sunday and the month from 1. These fields are plain numbers,
    // not BCD.
    return DeviceClock{static_cast<uint8_t>(local.tm_sec),
                       static_cast<uint8_t>(local.tm_min),
                       static_cast<uint8_t>(local.tm_hour),
                       static_cast<uint8_t>(1 + local.tm_wday),
                       static_cast<uint8_t>(local.tm_mday),
                       static_cast<uint8_t>(local.tm_mon + 1),
                       twoDigitYear};
}

}  // namespace odrik
