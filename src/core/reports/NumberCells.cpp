#include "core/reports/NumberCells.h"

#include <cctype>
#include <cstdlib>

namespace odrik {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

size_t CountDigits(const std::string& text, size_t from) {
    size_t end = from;
    while (end < text.size() && IsDigit(text[end])) ++end;
    return end - from;
}

}  // namespace

std::optional<ShownNumber> ParseShownNumber(const std::string& text) {
    size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const size_t whole = CountDigits(text, at);
    if (whole == 0) return std::nullopt;
    at += whole;
    size_t decimals = 0;
    if (at < text.size() && text[at] == '.') {
        decimals = CountDigits(text, at + 1);
        if (decimals == 0) return std::nullopt;
        at += 1 + decimals;
    }
    const std::string unit = text.substr(at);
    // A unit starts with a letter, a blank or a sign ("km", " Liter", "%", " $"), never a digit, a
    // separator of a time or a date, or a quote the format could not hold.
    if (!unit.empty() && (IsDigit(unit[0]) || unit[0] == ':' || unit[0] == '-' || unit[0] == '.' || unit[0] == ',')) {
        return std::nullopt;
    }
    if (unit.find_first_of("\"\\") != std::string::npos) return std::nullopt;
    ShownNumber number;
    number.value = std::strtod(text.c_str(), nullptr);
    // Leading zeros stay as shown ("007"); otherwise any number of whole digits. As many decimals
    // as shown.
    const size_t first = text[0] == '-' ? 1 : 0;
    number.format = whole > 1 && text[first] == '0' ? std::string(whole, '0') : std::string("0");
    if (decimals > 0) number.format += "." + std::string(decimals, '0');
    if (!unit.empty()) number.format += "\"" + unit + "\"";
    return number;
}

}  // namespace odrik
