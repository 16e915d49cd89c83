#include "core/trip/TripStatistics.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/app/AppSettings.h"
#include "core/base/TripEncodings.h"
#include "core/pid/Units.h"

namespace odrik {
namespace {

constexpr double kSpeedFactor = 0.278;  // km/h to m/s, as the stored figures were computed
constexpr float kMafFloor = 0.0001f;
constexpr double kLitresFactor = 33.0;
constexpr double kMpgFactor = 7.107;
constexpr double kSecondsPerHour = 3600.0;

// Truncation toward zero, held inside the 32-bit range: a figure of a damaged or endless trip must
// not overflow the field it is stored in.
int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

// Whole seconds of `count` sample periods. The product is formed in double from the 32-bit period,
// so 10 periods of 0.7 s (0.699999988) give 6, not the 7 a float product would round to.
int64_t WholeSeconds(float period, size_t count) {
    return static_cast<int64_t>(static_cast<double>(period) * static_cast<double>(count));
}

// The offset of the engine speed inside a sample, when the trip logged it as a formula PID.
std::optional<size_t> EngineSpeedOffset(const TripRecord& trip, const PidCatalogue& pids) {
    std::vector<uint8_t> pidList;
    if (!HexTextToBytes(trip.DataFlowList, pidList)) return std::nullopt;
    if (GetPidLayout(pids, kEngineSpeedPid).type != kPidFormula) return std::nullopt;
    std::optional<size_t> found;
    ForEachSampleOffset(pids, pidList.data(), pidList.size(), [&found](uint8_t id, size_t offset) {
        if (id == kEngineSpeedPid && !found) found = offset;
    });
    return found;
}

// The logger keeps sampling for a while after the engine stops; those samples are no driving.
void TrimEngineOffTail(TripRecord& trip, const PidCatalogue& pids, int metric) {
    const std::optional<size_t> offset = EngineSpeedOffset(trip, pids);
    if (!offset) return;
    std::vector<uint8_t> bytes;
    while (!trip.samples.empty()) {
        bytes.clear();
        // A sample that cannot be read tells nothing of the engine: it is kept, and the rest with it.
        if (!HexTextToBytes(trip.samples.back().Flow, bytes)) return;
        if (GetPidNumber(pids, metric, kEngineSpeedPid, *offset, bytes).first > 0.0f) return;
        trip.samples.pop_back();
    }
}

void ComputeEnd(TripRecord& trip) {
    int32_t dateE = trip.DateF;
    int32_t timeE = trip.TimeF;
    if (!AddSecondsToDateTime(WholeSeconds(trip.Circle, trip.samples.size()), dateE, timeE)) return;
    trip.DateE = dateE;
    trip.TimeE = timeE;
}

// The braking and acceleration events of a trip.
struct SpeedChangeCounts {
    int32_t accelerationHard = 0;
    int32_t accelerationExtreme = 0;
    int32_t decelerationHard = 0;
    int32_t decelerationExtreme = 0;
};

// The thresholds in m/s², each the same product the comparison would form, formed once per trip.
struct SpeedChangeLimits {
    explicit SpeedChangeLimits(const AppSettings& settings)
        : accelerationExtreme(settings.accelerationExtreme * kStandardGravity),
          accelerationHard(settings.accelerationHard * kStandardGravity),
          brakingExtreme(settings.brakingExtreme * kStandardGravity),
          brakingHard(settings.brakingHard * kStandardGravity) {}
    double accelerationExtreme;
    double accelerationHard;
    double brakingExtreme;
    double brakingHard;
};

// Which count a change of speed from one sample to the next adds to.
enum SpeedChangeClass : uint8_t {
    kSteady,
    kAccelerationHard,
    kAccelerationExtreme,
    kDecelerationHard,
    kDecelerationExtreme
};

SpeedChangeClass ClassifySpeedChange(float circle, int32_t speed, int32_t previousSpeed,
                                     const SpeedChangeLimits& limits) {
    const int32_t change = TruncateToInt32((speed - previousSpeed) * kSpeedFactor / circle);  // m/s²
    if (change > 0) {
        if (change > limits.accelerationExtreme) return kAccelerationExtreme;
        if (change > limits.accelerationHard) return kAccelerationHard;
    } else if (change < 0) {
        const int32_t braking = -change;
        if (braking > limits.brakingExtreme) return kDecelerationExtreme;
        if (braking > limits.brakingHard) return kDecelerationHard;
    }
    return kSteady;
}

// The class of every change a speed byte can make, classified once per trip: a division for each
// sample cost as much as the rest of the sample's statistics. Speeds outside a byte's range are
// classified as they come.
class SpeedChangeTable {
public:
    SpeedChangeTable(float circle, const SpeedChangeLimits& limits) : circle_(circle), limits_(limits) {
        for (int32_t change = -kMaxChange; change <= kMaxChange; ++change) {
            classes_[static_cast<size_t>(change + kMaxChange)] = ClassifySpeedChange(circle, change, 0, limits);
        }
    }
    void Count(int32_t speed, int32_t previousSpeed) {
        const bool inTable = speed >= 0 && speed <= kMaxChange && previousSpeed >= 0 && previousSpeed <= kMaxChange;
        ++counts_[inTable ? classes_[static_cast<size_t>(speed - previousSpeed + kMaxChange)]
                          : ClassifySpeedChange(circle_, speed, previousSpeed, limits_)];
    }
    SpeedChangeCounts Counts() const {
        return {counts_[kAccelerationHard], counts_[kAccelerationExtreme], counts_[kDecelerationHard],
                counts_[kDecelerationExtreme]};
    }

private:
    static constexpr int32_t kMaxChange = 255;
    float circle_;
    const SpeedChangeLimits& limits_;
    std::array<SpeedChangeClass, 2 * kMaxChange + 1> classes_{};
    std::array<int32_t, 5> counts_{};
};

// The sums run in locals, not in the trip's fields: a store through the trip could change the
// samples as far as the compiler knows, so sums kept in the trip were written back and read again
// for every sample. The operations, their types and their order are those of the fields, so the
// figures are the same to the bit.
void ComputeStatistics(TripRecord& trip, const AppSettings& settings) {
    if (trip.samples.empty()) return;
    const float circle = trip.Circle;
    const int32_t topBand = trip.SpeedBands3;
    float distance = 0.0f;
    float fuel = 0.0f;
    float fuelMpg = 0.0f;
    int32_t maxSpeed = 0;
    const SpeedChangeLimits limits(settings);
    std::optional<SpeedChangeTable> changeTable;
    if (circle > 0.0f && trip.samples.size() > 1) changeTable.emplace(circle, limits);

    float topBandTime = 0.0f;
    int64_t speedSum = 0;
    size_t idleCount = 0;
    int32_t fuelCount = 0;
    int32_t previousSpeed = 0;
    const size_t count = trip.samples.size();
    const SampleFigures* samples = trip.samples.Figures();
    for (size_t i = 0; i < count; ++i) {
        const int32_t speed = samples[i].Speed;
        const float maf = samples[i].MAF;
        if (speed > topBand) topBandTime += circle;
        if (speed > maxSpeed) maxSpeed = speed;
        speedSum += speed;
        distance += static_cast<float>(speed) * circle;
        if (speed == 0) ++idleCount;
        if (i >= 1 && changeTable) changeTable->Count(speed, previousSpeed);
        previousSpeed = speed;
        if (speed > 0 && maf > kMafFloor) {
            fuelMpg = static_cast<float>(fuelMpg + speed * kMpgFactor / maf);
            fuel = static_cast<float>(fuel + maf * kLitresFactor / speed);
            ++fuelCount;
        }
    }
    trip.MaxSpeed = maxSpeed;
    const SpeedChangeCounts changes = changeTable ? changeTable->Counts() : SpeedChangeCounts{};
    trip.AccelerationHard = changes.accelerationHard;
    trip.AccelerationExtreme = changes.accelerationExtreme;
    trip.DecelerationHard = changes.decelerationHard;
    trip.DecelerationExtreme = changes.decelerationExtreme;
    trip.SpeedOverTime = TruncateToInt32(topBandTime);
    trip.Distance = static_cast<float>(distance / kSecondsPerHour);
    trip.IdleTime = TruncateToInt32(static_cast<double>(WholeSeconds(circle, idleCount)));
    trip.AvgSpeed = static_cast<int32_t>(speedSum / static_cast<int64_t>(count));
    trip.Fuel = fuel;
    trip.FuelMPG = fuelMpg;
    if (fuelCount > 0) {
        trip.Fuel /= static_cast<float>(fuelCount);
        trip.FuelMPG /= static_cast<float>(fuelCount);
    }
}

}  // namespace

void FinishTrip(TripRecord& trip, const PidCatalogue& pids, const AppSettings& settings) {
    TrimEngineOffTail(trip, pids, settings.Metric);
    ComputeEnd(trip);
    ComputeStatistics(trip, settings);
    // A later change of the settings must not make the trip's counts read as counted with it.
    trip.countedWith = {settings.accelerationHard, settings.accelerationExtreme, settings.brakingHard,
                        settings.brakingExtreme, true};
}

}  // namespace odrik
