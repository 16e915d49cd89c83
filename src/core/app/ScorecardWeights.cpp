#include "core/app/ScorecardWeights.h"

#include <charconv>

#include "core/app/IniFile.h"

namespace odrik {
namespace {

constexpr const char* kSection = "Scorecard";

void ReadWeight(const IniFile& ini, const char* key, double& weight) {
    const std::string text = ini.ReadText(kSection, key, "");
    if (text.empty()) return;
    // Not the user's locale: the file is the same on every PC of a fleet. A typing error must not
    // silently weigh an event as nothing.
    double value = 0.0;
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    if (std::from_chars(first, text.data() + text.size(), value).ec == std::errc()) weight = value;
}

}  // namespace

ScorecardWeights ReadScorecardWeights(const std::string& configPath) {
    const IniFile ini(configPath);
    ScorecardWeights weights;
    ReadWeight(ini, "HardBraking", weights.hardBraking);
    ReadWeight(ini, "ExtremeBraking", weights.extremeBraking);
    ReadWeight(ini, "HardAcceleration", weights.hardAcceleration);
    ReadWeight(ini, "ExtremeAcceleration", weights.extremeAcceleration);
    ReadWeight(ini, "Idle", weights.idle);
    ReadWeight(ini, "TopBand", weights.topBand);
    ReadWeight(ini, "MinDistance", weights.minDistanceKm);
    return weights;
}

}  // namespace odrik
