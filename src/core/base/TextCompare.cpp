/*
 * Compares two texts for equality with only ASCII capitals folded to lower case; unequal lengths
 * fail before any byte is read.
 */
#include "core/base/TextCompare.h"

#include <algorithm>

namespace odrik {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace odrik
