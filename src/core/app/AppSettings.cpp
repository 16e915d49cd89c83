#include "core/app/AppSettings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "core/app/IniFile.h"
#include "core/base/NumberText.h"

namespace odrik {

namespace {

// Longer than any number a setting dialog writes ("%f" of a threshold or a speed).
constexpr size_t kLongestNumberText = 48;

// A setting's text as a plain decimal number, blanks around it allowed; nothing for anything else.
std::optional<double> PlainNumber(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text.size() > kLongestNumberText) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads settings, keeping each default where the file's value is not sane, and noting the key.
class SaneReader {
public:
    SaneReader(const IniFile& ini, std::vector<std::string>& unused) : ini_(ini), unused_(unused) {}

    // A number from `low` to `high`; `target` holds its default on entry.
    template <typename Number>
    void Read(const char* section, const char* key, double low, double high, Number& target) {
        std::string text;
        if (!ini_.Find(section, key, text)) return;
        const std::optional<double> value = PlainNumber(text);
        if (value && *value >= low && *value <= high) {
            target = static_cast<Number>(*value);
        } else {
            Unused(section, key);
        }
    }

    void Unused(const char* section, const char* key) {
        const std::string name = std::string("[") + section + "] " + key;
        for (const std::string& known : unused_) {
            if (known == name) return;
        }
        unused_.push_back(name);
    }

private:
    const IniFile& ini_;
    std::vector<std::string>& unused_;
};

struct OrderedSetting {
    const char* key;
    float& value;
    float defaultValue;
};

// Values that must ascend: when they do not, all of them fall back to their defaults.
void KeepAscending(SaneReader& reader, const char* section, std::initializer_list<OrderedSetting> settings) {
    const OrderedSetting* previous = nullptr;
    bool ascending = true;
    for (const OrderedSetting& setting : settings) {
        if (previous != nullptr && !(previous->value < setting.value)) ascending = false;
        previous = &setting;
    }
    if (ascending) return;
    for (const OrderedSetting& setting : settings) {
        if (setting.value != setting.defaultValue) reader.Unused(section, setting.key);
        setting.value = setting.defaultValue;
    }
}

// A threshold of acceleration or braking, in g.
constexpr double kLowestThreshold = 0.05;
constexpr double kHighestThreshold = 2.0;
constexpr double kLowestSpeedBand = 1.0;
constexpr double kHighestSpeedBand = 300.0;

}  // namespace

AppSettings ReadSettings(const std::string& configPath, uint16_t languageId) {
    const IniFile ini(configPath);
    AppSettings s;
    s.configPath = configPath;
    s.Debug = ini.ReadInt("SysConfig", "Debug", 0);
    // Every trip's statistics are counted with these: a value that makes nonsense of them is not used.
    const AppSettings defaults;
    SaneReader reader(ini, s.unusedKeys);
    double metric = s.Metric;
    reader.Read("Units", "Metric", 0, 1, metric);
    if (metric != 0 && metric != 1) {  // a fraction between the two
        reader.Unused("Units", "Metric");
        metric = defaults.Metric;
    }
    s.Metric = static_cast<int>(metric);
    reader.Read("Acceleration", "Hard", kLowestThreshold, kHighestThreshold, s.accelerationHard);
    reader.Read("Acceleration", "Extreme", kLowestThreshold, kHighestThreshold, s.accelerationExtreme);
    reader.Read("Braking", "Hard", kLowestThreshold, kHighestThreshold, s.brakingHard);
    reader.Read("Braking", "Extreme", kLowestThreshold, kHighestThreshold, s.brakingExtreme);
    reader.Read("Speed", "Band1", kLowestSpeedBand, kHighestSpeedBand, s.speedBand1);
    reader.Read("Speed", "Band2", kLowestSpeedBand, kHighestSpeedBand, s.speedBand2);
    reader.Read("Speed", "Band3", kLowestSpeedBand, kHighestSpeedBand, s.speedBand3);
    KeepAscending(reader, "Acceleration",
                  {{"Hard", s.accelerationHard, defaults.accelerationHard},
                   {"Extreme", s.accelerationExtreme, defaults.accelerationExtreme}});
    KeepAscending(
        reader, "Braking",
        {{"Hard", s.brakingHard, defaults.brakingHard}, {"Extreme", s.brakingExtreme, defaults.brakingExtreme}});
    KeepAscending(reader, "Speed",
                  {{"Band1", s.speedBand1, defaults.speedBand1},
                   {"Band2", s.speedBand2, defaults.speedBand2},
                   {"Band3", s.speedBand3, defaults.speedBand3}});
    s.languageId = languageId;
    const std::string languageSection = std::to_string(languageId);
    s.company = ini.ReadText(languageSection, "Company", "ODRIK Vehicle Monitor  V1.2", 254);
    s.helpFile = ini.ReadText(languageSection, "HelpFile", "ODRIK_English.pdf", 254);
    s.catalogueFile = ini.ReadText(languageSection, "Language", "ENGLISH.dat", 49);
    s.fuelAmountLabel = ini.ReadText("FuelEntry", "Amount", "Liter", 49);
    s.fuelBillLabel = ini.ReadText("FuelEntry", "Bill", "$", 49);
    s.databaseEngine = ini.ReadText("Database", "Engine", "SQLite", 49);
    s.databaseConnection = ini.ReadText("Database", "Connection", "", 1023);
    return s;
}

bool WriteFloatSetting(const IniFile& ini, const char* section, const char* key, float value, int* systemError) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return ini.WriteText(section, key, text, systemError);
}

}  // namespace odrik
