#include "viewmodels/setup/SettingDialogs.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/app/AppSettings.h"
#include "core/app/IniFile.h"
#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/pid/Units.h"

namespace odrik::vm {
namespace {

// The number a field holds, blanks around it allowed; nothing when it holds anything else.
std::optional<double> FieldValue(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return std::nullopt;
    return value;
}

// Stores a field's value unless it holds no number or shows what it showed on opening.
template <typename Convert>
void TakeField(const std::string& field, const std::string& shown, float& stored, Convert fromEntry) {
    if (field == shown) return;
    if (const auto value = FieldValue(field)) stored = static_cast<float>(fromEntry(*value));
}

// Imperial fields show converted values: at the precision the unit is read at (37.3 mph, not
// 37.282272), since the digits beyond it are the conversion's, not the user's. Metric fields show
// the stored value itself.
constexpr int kSpeedDecimals = 1;
constexpr int kAccelerationDecimals = 2;

std::string ShownText(double value, int metric, int convertedDecimals) {
    if (IsMetric(metric)) return FieldNumberText(value);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", convertedDecimals, value);
    return TrimNumberText(text);
}

constexpr float kDefaultSpeedBands[] = {60, 90, 120};

}  // namespace

std::string FieldNumberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return TrimNumberText(text);
}

// ---- thresholds -------------------------------------------------------------------------------

ThresholdDialogModel::ThresholdDialogModel(AppSettings& settings, Kind kind) : settings_(settings), kind_(kind) {
    const int metric = settings_.Metric;
    shown_ = {ShownText(ThresholdForDisplay(Hard(), metric), metric, kAccelerationDecimals),
              ShownText(ThresholdForDisplay(Extreme(), metric), metric, kAccelerationDecimals)};
}

float& ThresholdDialogModel::Hard() const {
    return kind_ == Kind::Braking ? settings_.brakingHard : settings_.accelerationHard;
}

float& ThresholdDialogModel::Extreme() const {
    return kind_ == Kind::Braking ? settings_.brakingExtreme : settings_.accelerationExtreme;
}

std::string ThresholdDialogModel::Title() const {
    return Msg(kind_ == Kind::Braking ? text::kSetBrakingThresholds : text::kSetAccelerationThresholds);
}

std::array<std::string, 2> ThresholdDialogModel::Captions() const {
    if (kind_ == Kind::Braking) return {Msg(text::kHardDeceleration), Msg(text::kExtremeDeceleration)};
    return {Msg(text::kHardAcceleration), Msg(text::kExtremeAcceleration)};
}

std::string ThresholdDialogModel::UnitText() const { return IsMetric(settings_.Metric) ? "G" : "m/s2"; }

void ThresholdDialogModel::Ok(const std::array<std::string, 2>& fields) {
    const int metric = settings_.Metric;
    const auto fromEntry = [metric](double shown) { return ThresholdFromEntry(shown, metric); };
    TakeField(fields[0], shown_[0], Hard(), fromEntry);
    TakeField(fields[1], shown_[1], Extreme(), fromEntry);
    const char* section = kind_ == Kind::Braking ? "Braking" : "Acceleration";
    const IniFile ini(settings_.configPath);
    // A file that cannot be written leaves the held values in force until the program ends.
    WriteFloatSetting(ini, section, "Hard", Hard());
    WriteFloatSetting(ini, section, "Extreme", Extreme());
}

std::array<std::string, 2> ThresholdDialogModel::DefaultFields() const {
    const bool metric = IsMetric(settings_.Metric);
    if (kind_ == Kind::Braking)
        return metric ? std::array<std::string, 2>{"0.35", "0.5"} : std::array<std::string, 2>{"3.4", "4.9"};
    return metric ? std::array<std::string, 2>{"0.3", "0.45"} : std::array<std::string, 2>{"2.9", "4.4"};
}

// ---- speed bands ------------------------------------------------------------------------------

SpeedBandDialogModel::SpeedBandDialogModel(AppSettings& settings) : settings_(settings) {
    const float limits[kBands] = {settings_.speedBand1, settings_.speedBand2, settings_.speedBand3};
    for (size_t band = 0; band < kBands; ++band)
        shown_[band] = ShownText(SpeedBandForDisplay(limits[band], settings_.Metric), settings_.Metric, kSpeedDecimals);
    to_ = shown_;
}

std::string SpeedBandDialogModel::UnitText() const { return Msg(IsMetric(settings_.Metric) ? text::kKph : text::kMph); }

std::array<std::string, SpeedBandDialogModel::kBands + 1> SpeedBandDialogModel::FromFields() const {
    return {"0", to_[0], to_[1], to_[2]};
}

void SpeedBandDialogModel::Ok(const std::array<std::string, kBands>& toFields) {
    const int metric = settings_.Metric;
    const auto fromEntry = [metric](double shown) { return SpeedBandFromEntry(shown, metric); };
    float* limits[kBands] = {&settings_.speedBand1, &settings_.speedBand2, &settings_.speedBand3};
    const auto defaults = DefaultFields();
    for (size_t band = 0; band < kBands; ++band) {
        // The default as shown (rounded when converted) stands for the exact default limit.
        if (toFields[band] != shown_[band] && toFields[band] == defaults[band]) {
            *limits[band] = kDefaultSpeedBands[band];
        } else {
            TakeField(toFields[band], shown_[band], *limits[band], fromEntry);
        }
        // A field without a number shows its stored value again, so every From repeats a real limit.
        to_[band] = FieldValue(toFields[band]) ? toFields[band] : shown_[band];
    }
    const IniFile ini(settings_.configPath);
    WriteFloatSetting(ini, "Speed", "Band1", settings_.speedBand1);
    WriteFloatSetting(ini, "Speed", "Band2", settings_.speedBand2);
    WriteFloatSetting(ini, "Speed", "Band3", settings_.speedBand3);
}

std::array<std::string, SpeedBandDialogModel::kBands> SpeedBandDialogModel::DefaultFields() const {
    std::array<std::string, kBands> fields;
    for (size_t band = 0; band < kBands; ++band) {
        fields[band] = ShownText(SpeedBandForDisplay(kDefaultSpeedBands[band], settings_.Metric), settings_.Metric,
                                 kSpeedDecimals);
    }
    return fields;
}

// ---- units ------------------------------------------------------------------------------------

UnitsDialogModel::UnitsDialogModel(AppSettings& settings)
    : settings_(settings), metric_(IsMetric(settings.Metric) ? 1 : 0) {}

void UnitsDialogModel::Close() {
    settings_.Metric = metric_;
    IniFile(settings_.configPath).WriteText("Units", "Metric", std::to_string(metric_));
}

}  // namespace odrik::vm
