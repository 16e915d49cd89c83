/*
 * Formats PID numbers and picks an oxygen sensor's name from its description, which is split at
 * the '|'.
 */
#include "viewmodels/app/PidTexts.h"

#include <cstdio>

namespace odrik::vm {

std::string PidIdText(uint8_t id) {
    char text[8];
    // %02x pads to two lower-case digits, and a uint8_t never needs more than two.
    std::snprintf(text, sizeof text, "%02x", id);
    return text;
}

std::string OxygenSensorName(const PidInfo& pid, bool firstLayout, NoAlternatives noBar) {
    if (!IsOxygenSensorPid(pid.ID)) return pid.szDesc;
    const size_t bar = pid.szDesc.find('|');
    if (bar == std::string::npos) return noBar == NoAlternatives::WholeText ? pid.szDesc : std::string();
    return firstLayout ? pid.szDesc.substr(0, bar) : pid.szDesc.substr(bar + 1);
}

}  // namespace odrik::vm
