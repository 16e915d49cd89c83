/*
 * Derives simulated engine readings from vehicle speed. EngineStateForSpeed picks a gear from the
 * speed thresholds and takes rpm from that gear's ratio, and load from speed and acceleration.
 * Throttle, air flow, manifold pressure, timing and fuel rate then follow from load and rpm.
 * Temperatures and fuel level move a step per call, so feeding each returned state into the next
 * call advances them. EngineOffState zeroes the moving quantities and keeps temperatures and run
 * time.
 */
#include "DrivingModel.h"

#include <algorithm>
#include <array>

namespace odrik::sim {
namespace {

// Engine revolutions per minute per km/h in each gear of a five-speed car.
constexpr std::array<double, 5> kGearRpmPerKmh = {130.0, 75.0, 50.0, 38.0, 30.0};
// Each gear's top speed; the last is set high enough that fifth gear covers any speed.
constexpr std::array<double, 5> kGearTopKmh = {20.0, 38.0, 58.0, 80.0, 1000.0};
constexpr double kIdleRpm = 800.0;
constexpr double kWarmCoolantC = 90.0;

}  // namespace

EngineState EngineStateForSpeed(const EngineState& previous, double speedKmh, double previousSpeedKmh,
                                double periodSeconds) {
    EngineState state = previous;
    // A non-positive period counts as one second, keeping acceleration and the integrations
    // defined.
    const double period = periodSeconds > 0 ? periodSeconds : 1.0;
    const double accelerationMs2 = (speedKmh - previousSpeedKmh) / 3.6 / period;
    state.speedKmh = speedKmh;
    if (speedKmh < 1.0) {
        state.rpm = kIdleRpm;
        state.loadPercent = 20.0;
    } else {
        size_t gear = 0;
        // Example: at 50 km/h the speed exceeds 20 and 38 but not 58, so gear index 2 gives 50*50
        // = 2500 rpm.
        while (gear + 1 < kGearTopKmh.size() && speedKmh > kGearTopKmh[gear]) {
            ++gear;
        }
        // Moving rpm never falls below 1000: 5 km/h in first gear gives 650, raised to 1000.
        state.rpm = std::max(kIdleRpm + 200.0, speedKmh * kGearRpmPerKmh[gear]);
        // Steady 50 km/h gives 25 + 10 = 35 % load; braking lowers it, floored at 5 %.
        state.loadPercent = std::clamp(25.0 + speedKmh * 0.2 + accelerationMs2 * 15.0, 5.0, 100.0);
    }
    state.throttlePercent = std::clamp(state.loadPercent * 0.8, 12.0, 100.0);
    // A two-litre engine: air flow grows with engine speed and load (3 g/s at idle).
    state.mafGramsPerSecond = std::max(1.5, state.rpm * state.loadPercent * 0.0002);
    state.manifoldKpa = std::clamp(20.0 + state.loadPercent * 0.8, 20.0, 100.0);
    state.timingAdvanceDeg = std::clamp(30.0 - state.loadPercent * 0.25, 0.0, 40.0);
    // Air mass over an air-fuel ratio of 14.7 and a fuel density of 745 g per litre: 3.2 g/s gives
    // about 1.05 L/h.
    state.fuelRateLitresPerHour = state.mafGramsPerSecond * 3600.0 / 14.7 / 745.0;
    // The engine warms up towards its working temperature and the tank slowly empties.
    state.coolantC += (kWarmCoolantC - state.coolantC) * 0.004 * period;
    // Oil aims at 85 °C and approaches at half the coolant's rate.
    state.oilC += (kWarmCoolantC - 5.0 - state.oilC) * 0.002 * period;
    state.fuelLevelPercent = std::max(0.0, state.fuelLevelPercent - state.fuelRateLitresPerHour / 3600.0 * period);
    state.runSeconds = previous.runSeconds + period;
    return state;
}

EngineState EngineOffState(const EngineState& previous) {
    EngineState state = previous;
    state.rpm = 0;
    state.speedKmh = 0;
    state.mafGramsPerSecond = 0;
    state.loadPercent = 0;
    state.throttlePercent = 0;
    state.fuelRateLitresPerHour = 0;
    // With the engine stopped the manifold sits at the barometric pressure.
    state.manifoldKpa = state.barometricKpa;
    state.moduleVolts = 12.4;
    return state;
}

}  // namespace odrik::sim
