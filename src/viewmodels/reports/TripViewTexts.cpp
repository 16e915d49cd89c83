#include "viewmodels/reports/TripViewTexts.h"

#include <cstdio>

#include "core/base/TripEncodings.h"
#include "core/pid/PidCatalogue.h"
#include "core/pid/Units.h"
#include "core/session/ProgramContext.h"

namespace odrik::vm {
namespace {

constexpr uint8_t kSensorsOnTwoBanks = 0x13;
constexpr uint8_t kSensorsOnFourBanks = 0x1D;

// The report view names an oxygen sensor by one half of its two-part description; a description
// without the bar stands whole.
std::string ReportDescription(const PidInfo& value, bool twoBanks) {
    const size_t bar = value.szDesc.find('|');
    if (!IsOxygenSensorPid(value.ID) || bar == std::string::npos) return value.szDesc;
    return twoBanks ? value.szDesc.substr(0, bar) : value.szDesc.substr(bar + 1);
}

}  // namespace

TripReportTexts TripReportTextsOf(ProgramContext& program, const TripRecord& trip, size_t position, size_t frame) {
    const int metric = program.settings().Metric;
    TripReportTexts texts;
    texts.position = position;
    texts.frame = frame;
    texts.header = {trip.vin,
                    trip.Vehicle,
                    trip.Driver,
                    FormatDateTime(trip.TimeF, trip.DateF),
                    FormatDateTime(trip.TimeE, trip.DateE),
                    ReportDistanceText(trip.Distance, metric),
                    ReportSpeedText(trip.AvgSpeed, metric),
                    ReportSpeedText(trip.MaxSpeed, metric)};
    std::vector<uint8_t> pids;
    std::vector<uint8_t> data;
    if (frame >= trip.samples.size() || !HexTextToBytes(trip.DataFlowList, pids) ||
        !HexTextToBytes(trip.samples[frame].Flow, data)) {
        return texts;
    }
    std::vector<PidInfo> values;
    DecodeSampleValues(program.pids(), metric, pids, data, {}, values);
    bool twoBanks = false;
    for (const PidInfo& value : values) {
        if (value.ID == kSensorsOnTwoBanks || value.ID == kSensorsOnFourBanks) {
            twoBanks = value.ID == kSensorsOnTwoBanks;
            continue;
        }
        char id[8];
        std::snprintf(id, sizeof id, "%02x", value.ID);
        texts.rows.push_back({std::to_string(texts.rows.size() + 1), id, ReportDescription(value, twoBanks),
                              value.szValue, PidUnitText(value, metric)});
    }
    return texts;
}

}  // namespace odrik::vm
