#pragma once
#include <cstdint>

namespace odrik::sim {

// A wall-clock date and time as the logger keeps it (years 2000 to 2099).
struct DeviceTime {
    int year = 2012;
    int month = 5;
    int day = 29;
    int hour = 8;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DeviceTime&, const DeviceTime&) = default;
};

// Calendar-correct shift by `seconds` (may be negative).
DeviceTime AddSeconds(const DeviceTime& time, int64_t seconds);

// Seconds since 1970-01-01 00:00:00 and back, with no time zone involved.
int64_t ToEpochSeconds(const DeviceTime& time);
DeviceTime FromEpochSeconds(int64_t seconds);

// 1 = Sunday ... 7 = Saturday, the logger's weekday numbering.
int Weekday(const DeviceTime& time);

bool IsValid(const DeviceTime& time);

uint8_t ToBcd(int value);    // 0..99 -> packed BCD
int FromBcd(uint8_t value);  // packed BCD -> 0..165 (nibbles are not checked)

}  // namespace odrik::sim
