/*
 * Converts DateF and TimeF integers, date-picker values and date texts into one another. Calendar
 * arithmetic turns each date into a day count since 1970 and back. HexText is built from a
 * compile-time table of four-character entries: WriteHexText stores them, AppendHexText gives it
 * the one spare character it needs, and HexTextToBytes reads them back. Wide and UTF-8 texts are
 * converted code point by code point, and CutToWidth fits UTF-8 into fixed fields without
 * splitting a character.
 */
#include "core/base/TripEncodings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace odrik {

namespace {

std::string Printf(const char* format, int a, int b, int c) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

bool IsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes kDays directly; only February asks IsLeap.
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Counting years from March puts the leap day last, so January and February belong to the year
    // before: 1970-01-01 gives 0, and 1899-12-30 gives -25569.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    // The inverse: days since 0000-03-01 are split into 400-year eras of 146097 days, then into a
    // year and a March-based day of year; January and February add one to the year.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

// Rounds toward minus infinity: FloorDiv(-1, 86400) is -1 where plain division gives 0, so a time
// just before 1970 lands on the previous day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void OleDateParts(double oleDate, int& year, int& month, int& day) {
    year = month = day = -1;
    // The picker's range: years 100 to 9999.
    if (!std::isfinite(oleDate) || oleDate < -657434.0 || oleDate >= 2958466.0) return;
    // floor drops the time of day, and adding -25569 gives days since 1970, so 1.5 becomes -25568,
    // which is 1899-12-31.
    const int64_t days = static_cast<int64_t>(std::floor(oleDate)) + DaysFromCivil(1899, 12, 30);
    int64_t y = 0;
    CivilFromDays(days, y, month, day);
    year = static_cast<int>(y);
}

}  // namespace

std::string FormatDateTime(int32_t timeF, int32_t dateF) {
    return FormatDate(dateF) + " " + Printf("%.2d:%.2d:%.2d", timeF / 3600, (timeF % 3600) / 60, timeF % 60);
}

std::string FormatDate(int32_t dateF) {
    return Printf("%.4d-%.2d-%.2d", dateF / 10000, (dateF % 10000) / 100, dateF % 100);
}

std::string FormatTime(int32_t seconds) {
    const int32_t s = seconds % 86400;
    return Printf("%.2d:%.2d:%.2d", s / 3600, (s % 3600) / 60, s % 60);
}

int32_t DateTextToDateF(std::string_view text) {
    if (text.size() != 10) return 0;
    auto number = [&](size_t from, size_t count) {
        int32_t value = 0;
        for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    // Only positions 0-3, 5-6 and 8-9 are read and the separators are skipped: "2012-05-29" gives
    // 20120529.
    return number(0, 4) * 10000 + number(5, 2) * 100 + number(8, 2);
}

int32_t OleDateToDateF(double oleDate) {
    int year = 0, month = 0, day = 0;
    OleDateParts(oleDate, year, month, day);
    return year * 10000 + month * 100 + day;
}

std::string FormatOleDate(double oleDate) {
    int year = 0, month = 0, day = 0;
    OleDateParts(oleDate, year, month, day);
    return Printf("%d-%.2d-%.2d", year, month, day);
}

bool IsValidDateF(int32_t dateF) {
    const int32_t year = dateF / 10000, month = (dateF % 10000) / 100, day = dateF % 100;
    // The month is checked before DaysInMonth is called, which keeps its table index in range.
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int64_t DaysSince1970(int32_t dateF) { return DaysFromCivil(dateF / 10000, (dateF % 10000) / 100, dateF % 100); }

int32_t AddMonthsToDate(int32_t dateF, int32_t months) {
    // Counting months from year 0 makes the addition one sum: 20121115 plus 3 gives 2012*12+10+3 =
    // 24157, which is year 2013, month 2.
    const int32_t monthIndex = (dateF / 10000) * 12 + (dateF / 100 % 100 - 1) + months;
    const int32_t year = monthIndex / 12;
    const int32_t month = monthIndex % 12 + 1;
    // 20120131 plus 1 month gives 20120229, because 2012 is a leap year.
    const int32_t day = std::min(dateF % 100, DaysInMonth(year, month));
    return year * 10000 + month * 100 + day;
}

bool AddSecondsToDateTime(int64_t seconds, int32_t& dateF, int32_t& timeF) {
    if (!IsValidDateF(dateF) || timeF < 0 || timeF >= 86400) return false;
    // One count of seconds since 1970-01-01 00:00 lets seconds carry into days and months:
    // 20121231 at 86399 plus 1 gives 20130101 at 0.
    const int64_t total = DaysSince1970(dateF) * 86400 + timeF + seconds;
    const int64_t newDays = FloorDiv(total, 86400);
    int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(newDays, year, month, day);
    if (year < 1 || year > 9999) return false;  // no DateF can hold it
    dateF = static_cast<int32_t>(year * 10000 + month * 100 + day);
    timeF = static_cast<int32_t>(total - newDays * 86400);
    return true;
}

namespace {

// Each byte's "%.2X " as one four-character entry (the fourth is padding), so that encoding a byte
// is one table read and one store: trip decoding encodes every byte of every sample.
using HexEntry = std::array<char, 4>;
constexpr std::array<HexEntry, 256> kHexEntries = [] {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<HexEntry, 256> entries{};
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = {kDigits[i >> 4], kDigits[i & 0x0F], ' ', ' '};
    return entries;
}();

}  // namespace

std::string BytesToHexText(const uint8_t* bytes, size_t count) {
    std::string text;
    AppendHexText(bytes, count, text);
    return text;
}

void AppendHexText(const uint8_t* bytes, size_t count, std::string& text) {
    if (count == 0) return;
    const size_t start = text.size();
    // One spare character: every entry is stored whole, the last one's padding is cut off after.
    text.resize(start + 3 * count + 1);
    WriteHexText(bytes, count, text.data() + start);
    text.resize(start + 3 * count);
}

void WriteHexText(const uint8_t* bytes, size_t count, char* out) {
    size_t i = 0;
    // Chosen at compile time: the packed store needs an entry's first three characters in the low
    // three bytes of a 32-bit load, which only little-endian order gives.
    if constexpr (std::endian::native == std::endian::little) {
        // Two bytes' six characters in one eight-character store, while a byte follows whose entry
        // then overwrites the two characters too many: half the stores of one entry at a time.
        for (; i + 2 < count; i += 2) {
            uint32_t first = 0;
            uint32_t second = 0;
            std::memcpy(&first, kHexEntries[bytes[i]].data(), sizeof first);
            std::memcpy(&second, kHexEntries[bytes[i + 1]].data(), sizeof second);
            // For 0x0A and 0xFF the eight bytes are "0A FF  " and a zero; the next entry, at out +
            // 3i + 6, overwrites the last two.
            const uint64_t pair = uint64_t{first & 0xFFFFFFu} | uint64_t{second} << 24;
            std::memcpy(out + 3 * i, &pair, sizeof pair);
        }
    }
    // This covers the last one or two bytes, or every byte on big-endian machines; the final
    // entry's padding falls on the spare character.
    for (; i < count; ++i) std::memcpy(out + 3 * i, kHexEntries[bytes[i]].data(), sizeof(HexEntry));
}

bool HexTextToBytes(std::string_view text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    size_t length = text.size();
    // "0A FF" (5 characters) counts as 6, which is two bytes.
    if ((length + 1) % 3 == 0) ++length;  // the final blank is missing
    if (length % 3 != 0) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    // Only the first two characters of each group are read; the third is not checked.
    bytes.reserve(length / 3);
    for (size_t i = 0; i < length; i += 3) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

std::string TrimNumberText(std::string text) {
    if (text.find('.') == std::string::npos) return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string CutToWidth(std::string_view text, size_t fieldWidth) {
    // A width of 0 leaves no room even for the terminator, so any text becomes empty.
    const size_t limit = fieldWidth == 0 ? 0 : fieldWidth - 1;
    if (text.size() <= limit) return std::string(text);
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

std::string WideToNarrow(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        // NOLINTNEXTLINE(bugprone-signed-char-misuse): a wchar_t is a whole 32-bit code, not a byte
        uint32_t c = static_cast<std::make_unsigned_t<wchar_t>>(wc);
        // Values beyond Unicode and lone surrogates have no UTF-8 form, so they become U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring NarrowToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte sets how many continuation bytes follow: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three; anything else, including a stray continuation byte, gives
        // -1.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        uint32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            // For C3 A9: 0x03 comes from the lead, then (0x03 << 6) | 0x29 = 0xE9.
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += L'\uFFFD';
            // Only the lead byte is replaced, so the next byte is examined again as a possible
            // lead.
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace odrik
