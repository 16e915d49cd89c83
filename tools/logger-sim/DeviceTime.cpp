/*
 * Converts logger date-times to and from seconds since 1970-01-01 using days-from-civil
 * arithmetic. Shifting, weekday and validation are built on that conversion, along with BCD
 * packing of two-digit fields. Sending a time through epoch seconds and back normalises it, and
 * that is how impossible dates are detected.
 */
#include "DeviceTime.h"

namespace odrik::sim {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's civil calendar algorithm).
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // January and February count as the end of the previous year, so a leap day falls last.
    // Example: 2000-03-01 gives dayOfYear 0, era 5 and 5*146097-719468 = 11017 days.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    days += 719468;
    // Days before the era start are floored so negative counts map to earlier eras.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

int64_t FloorDiv(int64_t value, int64_t divisor) {
    // C++ division truncates towards zero, so -1/86400 is 0; subtracting 1 gives -1, and -1 second
    // becomes 1969-12-31 23:59:59 with secondOfDay kept in 0..86399.
    return value / divisor - ((value % divisor != 0 && value < 0) ? 1 : 0);
}

}  // namespace

int64_t ToEpochSeconds(const DeviceTime& time) {
    // Fields are not range-checked here, so hour 24 simply lands on the next day.
    return DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
}

DeviceTime FromEpochSeconds(int64_t seconds) {
    const int64_t days = FloorDiv(seconds, 86400);
    const int64_t secondOfDay = seconds - days * 86400;
    DeviceTime time;
    CivilFromDays(days, time.year, time.month, time.day);
    time.hour = static_cast<int>(secondOfDay / 3600);
    time.minute = static_cast<int>(secondOfDay % 3600 / 60);
    time.second = static_cast<int>(secondOfDay % 60);
    return time;
}

DeviceTime AddSeconds(const DeviceTime& time, int64_t seconds) {
    return FromEpochSeconds(ToEpochSeconds(time) + seconds);
}

int Weekday(const DeviceTime& time) {
    // 1970-01-01 was a Thursday (5 in the logger's numbering).
    const int64_t days = DaysFromCivil(time.year, time.month, time.day);
    // Adding 7 keeps the remainder non-negative for dates before 1970. Example: day 0 gives
    // (0+7+4)%7+1 = 5, Thursday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;
}

bool IsValid(const DeviceTime& time) {
    if (time.year < 2000 || time.year > 2099 || time.month < 1 || time.month > 12 || time.day < 1 || time.hour < 0 ||
        time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 || time.second > 59) {
        return false;
    }
    // The round trip rejects days beyond the month's end: 2013-02-29 comes back as 2013-03-01 and
    // differs.
    return FromEpochSeconds(ToEpochSeconds(time)) == time;
}

// Only the two lowest decimal digits are kept: 45 gives 0x45 and 123 gives 0x23.
uint8_t ToBcd(int value) { return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10)); }

// Example: 0x45 gives 45, while 0xFF gives 165.
int FromBcd(uint8_t value) { return (value >> 4) * 10 + (value & 0x0F); }

}  // namespace odrik::sim
