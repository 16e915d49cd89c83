#pragma once
#include <cstdint>
#include <string>

#include "core/pid/PidCatalogue.h"

namespace odrik::vm {

// The PIDs that tell a frame's oxygen-sensor layout. A frame walks its PIDs with the layout of the
// last one seen (the second layout before either); neither gets a row of its own.
constexpr uint8_t kOxygenLayoutTwoBanks = 0x13;
constexpr uint8_t kOxygenLayoutFourBanks = 0x1D;

// A PID's number as the lists show it: two lower-case hex digits ("0c").
std::string PidIdText(uint8_t id);

// What an oxygen sensor whose description has no '|' is called.
enum class NoAlternatives {
    Empty,      // the diagnostic views: no name
    WholeText,  // the trip report: the description as it stands
};

// A PID's name: an oxygen sensor's under the layout in force (the part of its description before
// the '|' for the layout of PID 0x13, the part after it for that of PID 0x1D), any other PID's whole
// description.
std::string OxygenSensorName(const PidInfo& pid, bool firstLayout, NoAlternatives noBar);

}  // namespace odrik::vm
