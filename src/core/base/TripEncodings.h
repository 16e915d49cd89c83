#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace odrik {

// Date, time and byte encodings shared by every part of the program.
//   DateF: year * 10000 + month * 100 + day (20120529); TimeF: seconds since midnight.
//   HexText: "%.2X " per byte; n bytes give 3n characters, the final blank may be missing.

std::string FormatDateTime(int32_t timeF, int32_t dateF);  // "2012-05-29 01:01:01"
std::string FormatDate(int32_t dateF);                     // "2012-05-29"
// "01:00:00"; the seconds are first reduced modulo 86400 keeping the sign of the input.
std::string FormatTime(int32_t seconds);

// A text of exactly 10 characters "yyyy?mm?dd" gives its DateF; any other length gives 0.
int32_t DateTextToDateF(std::string_view text);

// A date picker's value (days since 1899-12-30, the fraction being the time of day). A component
// that cannot be obtained (not a number, or outside the years 100 to 9999) counts as -1.
int32_t OleDateToDateF(double oleDate);
std::string FormatOleDate(double oleDate);  // "%d-%.2d-%.2d"

// Adds `seconds` (may be negative) to a date and time, calendar-correct. A date or time that is no
// valid Gregorian date and time of day leaves the outputs unchanged and gives false.
[[nodiscard]] bool AddSecondsToDateTime(int64_t seconds, int32_t& dateF, int32_t& timeF);

[[nodiscard]] bool IsValidDateF(int32_t dateF);

// Days since 1970-01-01 of a valid DateF: the difference of two is the days between them.
int64_t DaysSince1970(int32_t dateF);
// A valid DateF plus whole months (or minus); a day past the month's end becomes its last day
// (01-31 + 1 month = 02-28).
int32_t AddMonthsToDate(int32_t dateF, int32_t months);

std::string BytesToHexText(const uint8_t* bytes, size_t count);
inline std::string BytesToHexText(const std::vector<uint8_t>& bytes) {
    return BytesToHexText(bytes.data(), bytes.size());
}
// The HexText of the bytes added to the end of `text`.
void AppendHexText(const uint8_t* bytes, size_t count, std::string& text);
// Writes the HexText of `count` bytes (3 * count characters) at `out`, which has room for one more
// character: each entry is stored whole, four characters at a time, and the spare one is overwritten
// by whatever follows.
void WriteHexText(const uint8_t* bytes, size_t count, char* out);

// Fails on a length that is no multiple of 3 (after allowing for a missing final blank) or a
// character that is no hex digit; bytes decoded before the bad one stay in `bytes`.
[[nodiscard]] bool HexTextToBytes(std::string_view text, std::vector<uint8_t>& bytes);

// With a '.', trailing '0's and then a trailing '.' are removed: "12.500" -> "12.5", "3.000" -> "3".
std::string TrimNumberText(std::string text);

// Cuts a UTF-8 text to at most `fieldWidth - 1` bytes at a character boundary: the width of a
// fixed field, terminator included, as the records and tables define it.
std::string CutToWidth(std::string_view text, size_t fieldWidth);

// Wide (user interface) and narrow (records, UTF-8) texts. An invalid UTF-8 sequence becomes U+FFFD.
std::string WideToNarrow(std::wstring_view text);
std::wstring NarrowToWide(std::string_view text);

}  // namespace odrik
