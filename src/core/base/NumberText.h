#pragma once
#include <string_view>

namespace odrik {

// The number parsing rules of the configuration file and of database columns.

// Leading blanks, an optional sign, then decimal digits; parsing stops at the first other
// character. A text without leading digits gives 0.
long long ParseLeadingInt(std::string_view text);

// A decimal floating-point parse that stops at the first character that does not belong to a
// number; a text without a leading number gives 0.0.
double ParseLeadingDouble(std::string_view text);

}  // namespace odrik
