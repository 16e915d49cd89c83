/*
 * Reads a trimmed cell text as empty, a number, a duration, a date or a text, trying the parsers
 * in that order, so the first one that accepts the whole text decides the kind. Durations become
 * seconds and dates a yyyymmddhhmmss number, so two values of one kind compare as doubles.
 * CellLess reads both cells and orders different kinds by the enum. Two texts fall back to a
 * comparison that ignores ASCII case, then to byte order.
 */
#include "viewmodels/app/CellOrder.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace odrik::vm {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only spaces and tabs are cut, from both ends; any other white space stays part of the cell text.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Digits only, at least one, as a whole number.
std::optional<long long> Digits(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
    long long value = 0;
    // A run of digits too long for long long fails here, so it is not read as a whole number.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return std::nullopt;
    return value;
}

// "-12", "3.5", "+0.25": a sign, digits and at most one point with digits on one side of it at least.
std::optional<double> Number(std::string_view text) {
    std::string_view body = text;
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) body.remove_prefix(1);
    const size_t point = body.find('.');
    const std::string_view whole = body.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    const auto allDigits = [](std::string_view part) { return std::all_of(part.begin(), part.end(), IsDigit); };
    // A lone sign or point leaves both sides empty and is not a number; "1.2.3" fails on the next
    // line, because its fraction "2.3" holds a point.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (!allDigits(whole) || !allDigits(fraction)) return std::nullopt;
    double value = 0;
    // from_chars takes no leading '+'.
    const std::string_view parsed = text.front() == '+' ? text.substr(1) : text;
    // from_chars fails on a value out of double's range, and the text then falls through to the
    // other kinds.
    if (std::from_chars(parsed.data(), parsed.data() + parsed.size(), value).ec != std::errc()) return std::nullopt;
    return value;
}

// "h:mm:ss" with any number of hours, or "mm:ss".
std::optional<double> Duration(std::string_view text) {
    double seconds = 0;
    int parts = 0;
    while (true) {
        const size_t colon = text.find(':');
        const std::optional<long long> part = Digits(text.substr(0, colon));
        // Only the first part may have any number of digits; each later part needs exactly two, at
        // most 59. So "123:00:00" gives 123*3600 = 442800 seconds, and "00:09:59" gives 9*60+59 =
        // 599.
        if (!part || (parts > 0 && (text.substr(0, colon).size() != 2 || *part > 59))) return std::nullopt;
        seconds = seconds * 60 + static_cast<double>(*part);
        ++parts;
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    // A single part is a plain whole number, which Number has already taken, and four or more
    // parts are rejected.
    if (parts < 2 || parts > 3) return std::nullopt;
    return seconds;
}

// "yyyy-mm-dd", optionally followed by a blank and a time of day.
std::optional<double> Date(std::string_view text) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = Digits(text.substr(0, 4));
    const auto month = Digits(text.substr(5, 2));
    const auto day = Digits(text.substr(8, 2));
    if (!year || !month || !day) return std::nullopt;
    // "2012-05-29" gives 20120529, which becomes 20120529000000 alone; with " 01:01:01" after it,
    // 10101 is added.
    const double date = static_cast<double>(*year * 10000 + *month * 100 + *day);
    if (text.size() == 10) return date * 1000000;
    if (text[10] != ' ') return std::nullopt;
    const std::string_view time = text.substr(11);
    if (time.size() != 8) return std::nullopt;
    const auto hours = Digits(time.substr(0, 2));
    const auto minutes = Digits(time.substr(3, 2));
    const auto seconds = Digits(time.substr(6, 2));
    if (!hours || !minutes || !seconds || time[2] != ':' || time[5] != ':') return std::nullopt;
    return date * 1000000 + static_cast<double>(*hours * 10000 + *minutes * 100 + *seconds);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares while ignoring ASCII case up to the first differing character. A text that is a prefix
// of the other comes first, so "ab" precedes "ABC".
bool TextLess(std::string_view left, std::string_view right) {
    const auto [leftEnd, rightEnd] = std::mismatch(left.begin(), left.end(), right.begin(), right.end(),
                                                   [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
    if (leftEnd != left.end() || rightEnd != right.end()) {
        if (leftEnd == left.end()) return true;
        if (rightEnd == right.end()) return false;
        // Bytes compare as unsigned, so a non-ASCII byte sorts after every ASCII one.
        return static_cast<unsigned char>(LowerAscii(*leftEnd)) < static_cast<unsigned char>(LowerAscii(*rightEnd));
    }
    // When the texts are equal apart from case, plain byte order decides: "ABC" precedes "abc",
    // because 'A' is below 'a'.
    return left < right;
}

}  // namespace

CellValue ReadCellValue(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return {};
    // Number is tried first, so "12" is a number; dates and durations fail it on the '-' or ':'
    // inside them.
    if (const auto number = Number(text)) return {CellKind::Number, *number};
    if (const auto duration = Duration(text)) return {CellKind::Duration, *duration};
    if (const auto date = Date(text)) return {CellKind::Date, *date};
    return {CellKind::Text, 0};
}

bool CellLess(std::string_view left, std::string_view right) {
    const CellValue a = ReadCellValue(left);
    const CellValue b = ReadCellValue(right);
    // Kinds order by their enum position, so an empty cell precedes any number, and any number
    // precedes any text.
    if (a.kind != b.kind) return a.kind < b.kind;
    // Texts are compared trimmed, as they were read, so leading blanks do not move a row.
    if (a.kind == CellKind::Text) return TextLess(Trimmed(left), Trimmed(right));
    return a.value < b.value;
}

}  // namespace odrik::vm
