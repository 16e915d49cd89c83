#pragma once
#include <array>
#include <string>

namespace odrik {
struct AppSettings;
class Reporter;
}  // namespace odrik

namespace odrik::vm {

// The settings that live only on the computer, edited in small dialogs. Each dialog shows its values
// in the unit system of the moment; OK converts back, writes the values to Odrik.ini at once and
// stores them in the held settings. A field that holds no number is named to `reporter`, and a file
// that cannot be written is reported with its path and the cause; either way nothing is stored,
// OK gives false and the dialog stays open.

// A number as the fields show it: "%f", trailing zeros and point trimmed.
std::string FieldNumberText(double value);

// Set Braking Thresholds / Set Acceleration Thresholds: a hard and an extreme threshold, in g.
class ThresholdDialogModel {
public:
    enum class Kind { Braking, Acceleration };
    ThresholdDialogModel(AppSettings& settings, Kind kind);

    std::string Title() const;
    std::array<std::string, 2> Captions() const;  // "Hard Deceleration", "Extreme Deceleration"
    std::string UnitText() const;                 // "G" or "m/s2"
    // What the two fields show when the dialog opens.
    const std::array<std::string, 2>& Fields() const { return shown_; }

    // Stores what the fields hold. A field left as it was shown keeps the stored value exactly,
    // so opening and pressing OK never drifts a value through its conversion.
    [[nodiscard]] bool Ok(const std::array<std::string, 2>& fields, Reporter& reporter);
    // The default pair of the unit system, as the fields show it; the dialog puts it into its
    // fields, then acts as OK.
    std::array<std::string, 2> DefaultFields() const;

private:
    float& Hard() const;
    float& Extreme() const;

    AppSettings& settings_;
    Kind kind_;
    std::array<std::string, 2> shown_;
};

// Set Speed Bands: three limits in km/h. Rows "Speed Band 1:" to "Speed Band 3:" and "Over the Top:",
// each From (read-only) repeating the To before it.
class SpeedBandDialogModel {
public:
    static constexpr size_t kBands = 3;
    explicit SpeedBandDialogModel(AppSettings& settings);

    std::string UnitText() const;  // "KPH" or "MPH"
    // "Speed Band 1" ...: a band's name in messages.
    static std::string BandCaption(size_t band);
    // The To fields of the three bands as they stand.
    const std::array<std::string, kBands>& ToFields() const { return to_; }
    // The From fields of the three bands and of Over the Top.
    std::array<std::string, kBands + 1> FromFields() const;

    // Takes the To fields (each From then repeats the one before it), stores and writes the limits.
    [[nodiscard]] bool Ok(const std::array<std::string, kBands>& toFields, Reporter& reporter);
    std::array<std::string, kBands> DefaultFields() const;

private:
    AppSettings& settings_;
    std::array<std::string, kBands> shown_;  // as shown on opening
    std::array<std::string, kBands> to_;
};

// The Units dialog: "Metric" or "Imperial" (Metric=0). Every click on a choice inverts the value, so a click on the
// choice already selected selects the other one. On closing, by either button, the value becomes the
// unit setting and is written.
class UnitsDialogModel {
public:
    explicit UnitsDialogModel(AppSettings& settings);
    bool MetricSelected() const { return metric_ != 0; }
    void Click() { metric_ = metric_ != 0 ? 0 : 1; }
    // Takes the choice; false, with the failure reported, when the file could not be written.
    [[nodiscard]] bool Close(Reporter& reporter);

private:
    AppSettings& settings_;
    int metric_;
};

}  // namespace odrik::vm
