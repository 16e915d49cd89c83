/*
 * Turns a step text into a timer interval by reading its leading number.
 */
#include "viewmodels/views/PlayerInterval.h"

#include <algorithm>
#include <charconv>

namespace odrik::vm {

int PlayerIntervalMs(const std::string& stepText, int usualMs) {
    const char* begin = stepText.data();
    const char* end = begin + stepText.size();
    while (begin != end && *begin == ' ') ++begin;
    long ms = 0;
    // from_chars stops at the first non-digit, so "100ms" gives 100; a leading minus is read, and
    // "-5" then clamps to 10.
    const auto [stop, error] = std::from_chars(begin, end, ms);
    if (error == std::errc::invalid_argument) ms = usualMs;
    // Too large to hold is too slow: the slowest step.
    if (error == std::errc::result_out_of_range) ms = kSlowestPlayerStepMs;
    (void)stop;
    return static_cast<int>(std::clamp<long>(ms, kFastestPlayerStepMs, kSlowestPlayerStepMs));
}

}  // namespace odrik::vm
