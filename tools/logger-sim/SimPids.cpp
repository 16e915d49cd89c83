/*
 * Encodes simulated engine readings as service 01 PID data bytes for the logger's samples.
 * PidDataLength looks a PID's byte count up first in SimPidTable, the PIDs with a model, then in
 * kServiceOneLengths, and gives 0 when neither has it; the two tables share no PID. AppendPidData
 * scales EngineState fields into the byte forms of the modelled PIDs and writes zeros of the right
 * length for the rest, so a sample's layout always matches its PID list. EncodeSample concatenates
 * these in list order.
 */
#include "SimPids.h"

#include <algorithm>
#include <cmath>

namespace odrik::sim {
namespace {

// lround rounds halves away from zero, then out-of-range values saturate: -3 gives 0 and 300 gives
// 255.
uint8_t ClampByte(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

void AppendTwoBytes(double value, std::vector<uint8_t>& out) {
    // Big-endian and clamped to 0..65535: 3200 is sent as 0C 80.
    const long word = std::clamp(std::lround(value), 0L, 65535L);
    out.push_back(static_cast<uint8_t>(word >> 8));
    out.push_back(static_cast<uint8_t>(word & 0xFF));
}

// 50% gives 127.5, rounded to 128.
uint8_t Percent(double percent) { return ClampByte(percent * 255.0 / 100.0); }

// An offset of 40: 90 °C gives 130, and anything below -40 °C gives 0.
uint8_t Temperature(double celsius) { return ClampByte(celsius + 40.0); }

// 0% trim gives 128 and 5% gives 134.4, rounded to 134; +100% would be 256 and saturates at 255.
uint8_t FuelTrim(double percent) { return ClampByte((percent + 100.0) * 128.0 / 100.0); }

}  // namespace

const std::vector<SimPid>& SimPidTable() {
    // Built on the first call and kept; each entry is id, data length and name.
    static const std::vector<SimPid> table = {
        {0x01, 4, "Monitor status since DTCs cleared"},
        {0x03, 2, "Fuel system status"},
        {0x04, 1, "Calculated engine load"},
        {0x05, 1, "Engine coolant temperature"},
        {0x06, 1, "Short term fuel trim, bank 1"},
        {0x07, 1, "Long term fuel trim, bank 1"},
        {0x0B, 1, "Intake manifold absolute pressure"},
        {0x0C, 2, "Engine speed"},
        {0x0D, 1, "Vehicle speed"},
        {0x0E, 1, "Timing advance"},
        {0x0F, 1, "Intake air temperature"},
        {0x10, 2, "Mass air flow rate"},
        {0x11, 1, "Throttle position"},
        {0x1F, 2, "Run time since engine start"},
        {0x21, 2, "Distance travelled with MIL on"},
        {0x2F, 1, "Fuel tank level"},
        {0x33, 1, "Barometric pressure"},
        {0x42, 2, "Control module voltage"},
        {0x46, 1, "Ambient air temperature"},
        {0x5C, 1, "Engine oil temperature"},
        {0x5E, 2, "Engine fuel rate"},
    };
    return table;
}

// Data lengths of every service 01 PID a car may report (SAE J1979), beyond those modelled above.
// A logger set to log one of them records that many bytes of it in every sample.
struct PidLength {
    uint8_t id;
    uint8_t dataLength;
};
constexpr PidLength kServiceOneLengths[] = {
    {0x00, 4}, {0x02, 2},  {0x08, 1}, {0x09, 1}, {0x0A, 1}, {0x12, 1}, {0x13, 1},  {0x14, 2}, {0x15, 2},  {0x16, 2},
    {0x17, 2}, {0x18, 2},  {0x19, 2}, {0x1A, 2}, {0x1B, 2}, {0x1C, 1}, {0x1D, 1},  {0x1E, 1}, {0x20, 4},  {0x22, 2},
    {0x23, 2}, {0x24, 4},  {0x25, 4}, {0x26, 4}, {0x27, 4}, {0x28, 4}, {0x29, 4},  {0x2A, 4}, {0x2B, 4},  {0x2C, 1},
    {0x2D, 1}, {0x2E, 1},  {0x30, 1}, {0x31, 2}, {0x32, 2}, {0x34, 4}, {0x35, 4},  {0x36, 4}, {0x37, 4},  {0x38, 4},
    {0x39, 4}, {0x3A, 4},  {0x3B, 4}, {0x3C, 2}, {0x3D, 2}, {0x3E, 2}, {0x3F, 2},  {0x40, 4}, {0x41, 4},  {0x43, 2},
    {0x44, 2}, {0x45, 1},  {0x47, 1}, {0x48, 1}, {0x49, 1}, {0x4A, 1}, {0x4B, 1},  {0x4C, 1}, {0x4D, 2},  {0x4E, 2},
    {0x4F, 4}, {0x50, 4},  {0x51, 1}, {0x52, 1}, {0x53, 2}, {0x54, 2}, {0x55, 2},  {0x56, 2}, {0x57, 2},  {0x58, 2},
    {0x59, 2}, {0x5A, 1},  {0x5B, 1}, {0x5D, 2}, {0x5F, 1}, {0x60, 4}, {0x61, 1},  {0x62, 1}, {0x63, 2},  {0x64, 5},
    {0x65, 2}, {0x66, 5},  {0x67, 3}, {0x68, 7}, {0x69, 7}, {0x6A, 5}, {0x6B, 5},  {0x6C, 5}, {0x6D, 11}, {0x6E, 9},
    {0x6F, 3}, {0x70, 10}, {0x71, 6}, {0x72, 5}, {0x73, 5}, {0x74, 5}, {0x75, 7},  {0x76, 7}, {0x77, 5},  {0x78, 9},
    {0x79, 9}, {0x7A, 7},  {0x7B, 7}, {0x7C, 9}, {0x7D, 1}, {0x7E, 1}, {0x7F, 13}, {0x80, 4}, {0x8D, 1},  {0x8E, 1},
    {0x9D, 4}, {0x9E, 2},  {0x9F, 4}, {0xA0, 4}, {0xA2, 2}, {0xA4, 4}, {0xA6, 4},  {0xC0, 4},
};

uint8_t PidDataLength(uint8_t pid) {
    // The modelled table is searched first; a PID found in neither gives 0, which AppendPidData
    // turns into no bytes.
    for (const SimPid& entry : SimPidTable()) {
        if (entry.id == pid) {
            return entry.dataLength;
        }
    }
    for (const PidLength& entry : kServiceOneLengths) {
        if (entry.id == pid) {
            return entry.dataLength;
        }
    }
    return 0;
}

void AppendPidData(uint8_t pid, const EngineState& state, std::vector<uint8_t>& out) {
    switch (pid) {
        case 0x01: {
            // The code count is held to 7 bits so it cannot reach the MIL bit 0x80: MIL on with 3
            // codes gives 0x83.
            const int codes = std::clamp(state.troubleCodeCount, 0, 127);
            out.insert(out.end(), {static_cast<uint8_t>((state.milOn ? 0x80 : 0x00) | codes), 0x07, 0x65, 0x00});
            return;
        }
        case 0x03: out.insert(out.end(), {0x02, 0x00}); return;  // closed loop
        case 0x04: out.push_back(Percent(state.loadPercent)); return;
        case 0x05: out.push_back(Temperature(state.coolantC)); return;
        case 0x06: out.push_back(FuelTrim(state.shortFuelTrimPercent)); return;
        case 0x07: out.push_back(FuelTrim(state.longFuelTrimPercent)); return;
        case 0x0B: out.push_back(ClampByte(state.manifoldKpa)); return;
        // Quarter-rpm units: 800 rpm gives 3200, sent as 0C 80.
        case 0x0C: AppendTwoBytes(state.rpm * 4.0, out); return;
        case 0x0D: out.push_back(ClampByte(state.speedKmh)); return;
        // 10 degrees gives (10 + 64) * 2 = 148.
        case 0x0E: out.push_back(ClampByte((state.timingAdvanceDeg + 64.0) * 2.0)); return;
        case 0x0F: out.push_back(Temperature(state.intakeAirC)); return;
        // 3.5 g/s gives 350, sent as 01 5E.
        case 0x10: AppendTwoBytes(state.mafGramsPerSecond * 100.0, out); return;
        case 0x11: out.push_back(Percent(state.throttlePercent)); return;
        // Whole seconds, saturating at 65535.
        case 0x1F: AppendTwoBytes(state.runSeconds, out); return;
        case 0x21: AppendTwoBytes(state.distanceWithMilKm, out); return;
        case 0x2F: out.push_back(Percent(state.fuelLevelPercent)); return;
        case 0x33: out.push_back(ClampByte(state.barometricKpa)); return;
        // 14.2 V gives 14200, sent as 37 78.
        case 0x42: AppendTwoBytes(state.moduleVolts * 1000.0, out); return;
        case 0x46: out.push_back(Temperature(state.ambientC)); return;
        case 0x5C: out.push_back(Temperature(state.oilC)); return;
        // 1.5 L/h gives 30, sent as 00 1E.
        case 0x5E: AppendTwoBytes(state.fuelRateLitresPerHour * 20.0, out); return;
        default:
            // Not modelled: as many zero bytes as the PID has (none for a PID no car reports).
            out.insert(out.end(), PidDataLength(pid), 0x00);
            return;
    }
}

std::vector<uint8_t> EncodePid(uint8_t pid, const EngineState& state) {
    std::vector<uint8_t> data;
    AppendPidData(pid, state, data);
    return data;
}

std::vector<uint8_t> EncodeSample(const std::vector<uint8_t>& pids, const EngineState& state) {
    // The bytes carry no PID ids or separators, so they can be split again only with the same list
    // and PidDataLength.
    std::vector<uint8_t> body;
    for (const uint8_t pid : pids) {
        AppendPidData(pid, state, body);
    }
    return body;
}

const std::vector<uint8_t>& DefaultLoggedPids() {
    // These nine PIDs make 14 bytes per sample: 4 for 0x01, 2 each for 0x0C and 0x10, and 1 for
    // each of the other six.
    static const std::vector<uint8_t> pids = {0x01, 0x04, 0x05, 0x0C, 0x0D, 0x0F, 0x10, 0x11, 0x2F};
    return pids;
}

}  // namespace odrik::sim
