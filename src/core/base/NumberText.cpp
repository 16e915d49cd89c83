/*
 * Lenient number parsing: each parser reads a leading number and ignores whatever follows it.
 */
#include "core/base/NumberText.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace odrik {

long long ParseLeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // Only one sign is taken, so "+-5" stops at the second sign and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (value < 1'000'000'000'000'000LL) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

double ParseLeadingDouble(std::string_view text) {
    const std::string copy(text);  // strtod needs a terminated text
    // strtod follows the current C locale and also reads forms such as hex and "inf"; a text it
    // cannot read gives 0.0.
    return std::strtod(copy.c_str(), nullptr);
}

}  // namespace odrik
