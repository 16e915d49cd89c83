#pragma once
#include "SimPids.h"

namespace odrik::sim {

// Plausible engine values for a car moving at `speedKmh` after having moved at `previousSpeedKmh`
// one sample period earlier: gear, engine speed, load and air flow follow the speed and its change.
// Temperatures, fuel level and run time are carried over from `previous`.
EngineState EngineStateForSpeed(const EngineState& previous, double speedKmh, double previousSpeedKmh,
                                double periodSeconds);

// The state of a switched-off engine: no engine speed, no air flow, standing still.
EngineState EngineOffState(const EngineState& previous);

}  // namespace odrik::sim
