#pragma once
#include <string>

namespace odrik::vm {

// The players' steps, the fastest and the slowest: a faster timer would repaint without rest.
constexpr int kFastestPlayerStepMs = 10;
constexpr int kSlowestPlayerStepMs = 1000;

// The timer interval of a player's step text ("100ms", or what a user typed): its number kept
// within the fastest and the slowest step; `usualMs` for a text that holds no number.
int PlayerIntervalMs(const std::string& stepText, int usualMs);

}  // namespace odrik::vm
