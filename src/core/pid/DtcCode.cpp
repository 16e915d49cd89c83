#include "core/pid/DtcCode.h"

#include <string>

namespace odrik {

namespace {
constexpr std::string_view kSystemLetters = "PCBU";  // in the order of their two-bit number
constexpr size_t kCodeLength = 5;
}  // namespace

std::optional<uint16_t> DtcCodeValue(std::string_view code) {
    if (code.size() != kCodeLength) return std::nullopt;
    const size_t system = kSystemLetters.find(code[0]);
    if (system == std::string_view::npos) return std::nullopt;
    unsigned value = static_cast<unsigned>(system);
    for (size_t i = 1; i < kCodeLength; ++i) {
        const char c = code[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // The first digit shares its byte with the letter's two bits.
        if (i == 1 && digit > 3) return std::nullopt;
        value = value * (i == 1 ? 4 : 16) + digit;
    }
    return static_cast<uint16_t>(value);
}

}  // namespace odrik
