/*
 * Backs the threshold, speed band and units dialogs over the shared AppSettings. On construction
 * each dialog model records the texts its fields show, converted to the unit system of the moment.
 * Ok compares each field with that text, converts only changed fields back through the unit
 * functions, and writes every value to the configuration file. Only after the writes does it
 * update the settings, so a bad field or a failed write leaves the held settings as they were.
 */
#include "viewmodels/setup/SettingDialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "core/app/AppSettings.h"
#include "core/app/IniFile.h"
#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/pid/Units.h"

namespace odrik::vm {
namespace {

// The number a field holds, blanks around it allowed; nothing when it holds anything else.
std::optional<double> FieldValue(const std::string& text) {
    // strtod skips leading blanks and stops at the first character it cannot use. When end equals
    // begin, as for an empty field, nothing was read. Anything but trailing blanks, as in "12a",
    // rejects the field, while " 3.5 " gives 3.5.
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return std::nullopt;
    return value;
}

constexpr int kMsgNotANumber = 2020;       // field's caption, its text
constexpr int kMsgSettingsUnsaved = 2021;  // path, cause

// The value a field gives: the stored one while it shows what it showed on opening, else its number
// converted back. Nothing, with the field named to the user, when it holds no number.
template <typename Convert>
std::optional<float> TakeField(const std::string& field, const std::string& shown, float stored,
                               const std::string& caption, Convert fromEntry, Reporter& reporter) {
    // Comparing text with what was shown on opening is what skips the conversion, and its
    // rounding, for untouched fields.
    if (field == shown) return stored;
    if (const auto value = FieldValue(field)) return static_cast<float>(fromEntry(*value));
    reporter.ShowMessage(MsgWith(kMsgNotANumber, {caption, field}));
    return std::nullopt;
}

// The file and the cause.
void ReportUnsaved(const std::string& configPath, int systemError, Reporter& reporter) {
    char buffer[128];
    reporter.ShowMessage(MsgWith(kMsgSettingsUnsaved, {configPath, strerror_r(systemError, buffer, sizeof buffer)}));
}

struct FloatEntry {
    const char* section;
    const char* key;
    float value;
};

// Writes the entries in turn; the first that cannot be written is reported with the file and the cause.
bool WriteEntries(const std::string& configPath, std::initializer_list<FloatEntry> entries, Reporter& reporter) {
    // One IniFile serves every entry; the loop stops at the first failure, so later entries are
    // not attempted.
    const IniFile ini(configPath);
    for (const FloatEntry& entry : entries) {
        int error = 0;
        if (!WriteFloatSetting(ini, entry.section, entry.key, entry.value, &error)) {
            ReportUnsaved(configPath, error, reporter);
            return false;
        }
    }
    return true;
}

// Imperial fields show converted values: at the precision the unit is read at (37.3 mph, not
// 37.282272), since the digits beyond it are the conversion's, not the user's. Metric fields show
// the stored value itself.
constexpr int kSpeedDecimals = 1;
constexpr int kAccelerationDecimals = 2;

std::string ShownText(double value, int metric, int convertedDecimals) {
    if (IsMetric(metric)) return FieldNumberText(value);
    char text[64];
    // In imperial units a value such as 37.282272 with one decimal prints "37.3" before trimming.
    std::snprintf(text, sizeof text, "%.*f", convertedDecimals, value);
    return TrimNumberText(text);
}

// The default limits in stored units, used both for the Default texts and for the exact values Ok
// stores.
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
    // Returns a reference into the shared settings, so assigning through Hard() or Extreme()
    // changes the settings themselves; kind_ picks the braking or the acceleration pair.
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

bool ThresholdDialogModel::Ok(const std::array<std::string, 2>& fields, Reporter& reporter) {
    const int metric = settings_.Metric;
    const auto fromEntry = [metric](double shown) { return ThresholdFromEntry(shown, metric); };
    const auto captions = Captions();
    // Hard is parsed before extreme and each failure returns at once, so only the first bad field
    // is reported.
    const auto hard = TakeField(fields[0], shown_[0], Hard(), captions[0], fromEntry, reporter);
    if (!hard) return false;
    const auto extreme = TakeField(fields[1], shown_[1], Extreme(), captions[1], fromEntry, reporter);
    if (!extreme) return false;
    const char* section = kind_ == Kind::Braking ? "Braking" : "Acceleration";
    // The settings are assigned only after both entries were written.
    if (!WriteEntries(settings_.configPath, {{section, "Hard", *hard}, {section, "Extreme", *extreme}}, reporter)) {
        return false;
    }
    Hard() = *hard;
    Extreme() = *extreme;
    return true;
}

std::array<std::string, 2> ThresholdDialogModel::DefaultFields() const {
    const bool metric = IsMetric(settings_.Metric);
    if (kind_ == Kind::Braking)
        return metric ? std::array<std::string, 2>{"0.35", "0.5"} : std::array<std::string, 2>{"3.4", "4.9"};
    return metric ? std::array<std::string, 2>{"0.3", "0.45"} : std::array<std::string, 2>{"2.9", "4.4"};
}

// ---- speed bands ------------------------------------------------------------------------------

SpeedBandDialogModel::SpeedBandDialogModel(AppSettings& settings) : settings_(settings) {
    // to_ starts equal to shown_, so the From fields repeat the opening limits until an OK
    // succeeds.
    const float limits[kBands] = {settings_.speedBand1, settings_.speedBand2, settings_.speedBand3};
    for (size_t band = 0; band < kBands; ++band)
        shown_[band] = ShownText(SpeedBandForDisplay(limits[band], settings_.Metric), settings_.Metric, kSpeedDecimals);
    to_ = shown_;
}

std::string SpeedBandDialogModel::UnitText() const { return Msg(IsMetric(settings_.Metric) ? text::kKph : text::kMph); }

std::array<std::string, SpeedBandDialogModel::kBands + 1> SpeedBandDialogModel::FromFields() const {
    // Each From repeats the To of the band before it; band 1 starts at "0", and the last entry is
    // the From of Over the Top.
    return {"0", to_[0], to_[1], to_[2]};
}

std::string SpeedBandDialogModel::BandCaption(size_t band) { return "Speed Band " + std::to_string(band + 1); }

bool SpeedBandDialogModel::Ok(const std::array<std::string, kBands>& toFields, Reporter& reporter) {
    const int metric = settings_.Metric;
    const auto fromEntry = [metric](double shown) { return SpeedBandFromEntry(shown, metric); };
    float* limits[kBands] = {&settings_.speedBand1, &settings_.speedBand2, &settings_.speedBand3};
    const auto defaults = DefaultFields();
    std::array<float, kBands> taken{};
    for (size_t band = 0; band < kBands; ++band) {
        // The default as shown (rounded when converted) stands for the exact default limit.
        if (toFields[band] != shown_[band] && toFields[band] == defaults[band]) {
            // A field still equal to its opening text skips this branch and keeps the stored
            // limit, even when that text matches the default.
            taken[band] = kDefaultSpeedBands[band];
            continue;
        }
        const auto value =
            TakeField(toFields[band], shown_[band], *limits[band], BandCaption(band), fromEntry, reporter);
        // The first band without a number stops Ok before anything is written.
        if (!value) return false;
        taken[band] = *value;
    }
    if (!WriteEntries(settings_.configPath,
                      {{"Speed", "Band1", taken[0]}, {"Speed", "Band2", taken[1]}, {"Speed", "Band3", taken[2]}},
                      reporter)) {
        return false;
    }
    // to_ takes the texts as typed, so the From fields repeat them. shown_ is left as it was, so
    // later OKs still compare against the texts from opening.
    for (size_t band = 0; band < kBands; ++band) *limits[band] = taken[band];
    to_ = toFields;
    return true;
}

std::array<std::string, SpeedBandDialogModel::kBands> SpeedBandDialogModel::DefaultFields() const {
    std::array<std::string, kBands> fields;
    for (size_t band = 0; band < kBands; ++band) {
        // Converted and rounded exactly like the opening texts, so Ok's comparison with a typed
        // default works in either unit system.
        fields[band] = ShownText(SpeedBandForDisplay(kDefaultSpeedBands[band], settings_.Metric), settings_.Metric,
                                 kSpeedDecimals);
    }
    return fields;
}

// ---- units ------------------------------------------------------------------------------------

UnitsDialogModel::UnitsDialogModel(AppSettings& settings)
    : settings_(settings), metric_(IsMetric(settings.Metric) ? 1 : 0) {}

bool UnitsDialogModel::Close(Reporter& reporter) {
    int error = 0;
    // The file gets 0 or 1, since the constructor reduces the setting to these and Click only
    // swaps them; settings_.Metric takes the value only after the write succeeds.
    if (!IniFile(settings_.configPath).WriteText("Units", "Metric", std::to_string(metric_), &error)) {
        ReportUnsaved(settings_.configPath, error, reporter);
        return false;
    }
    settings_.Metric = metric_;
    return true;
}

}  // namespace odrik::vm
