#include "viewmodels/app/SliderPosition.h"

#include <algorithm>
#include <cstdint>

namespace odrik::vm {

int SliderPositionFromPoint(int x, int channelLeft, int channelRight, int minimum, int maximum) {
    if (maximum < minimum) std::swap(minimum, maximum);
    const int64_t width = static_cast<int64_t>(channelRight) - channelLeft;
    if (width <= 0) return minimum;
    // Whole numbers throughout, so that a point exactly half-way between two positions always goes
    // up: floor((2 * offset * range + width) / (2 * width)).
    const int64_t numerator =
        2 * (static_cast<int64_t>(x) - channelLeft) * (static_cast<int64_t>(maximum) - minimum) + width;
    const int64_t denominator = 2 * width;
    int64_t steps = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) --steps;
    return static_cast<int>(std::clamp<int64_t>(minimum + steps, minimum, maximum));
}

}  // namespace odrik::vm
