#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace odrik {

class IniFile;

// "These settings of %s were not used ...: %s" (the file, the keys of AppSettings::unusedKeys).
constexpr int kMsgSettingsNotUsed = 2107;

// The configuration the program holds after start-up (Odrik.ini). Setting dialogs change the held
// value and write the file at the same time.
struct AppSettings {
    std::string configPath;
    int Metric = 1;  // 1 metric, 0 the other unit system
    int Debug = 0;   // not 0: service mode
    float accelerationHard = 0.30f;
    float accelerationExtreme = 0.450f;
    float brakingHard = 0.350f;
    float brakingExtreme = 0.50f;
    float speedBand1 = 60.0f;
    float speedBand2 = 80.0f;
    float speedBand3 = 120.0f;
    uint16_t languageId = 9;
    std::string company = "ODRIK Vehicle Monitor  V1.2";
    std::string helpFile = "ODRIK_English.pdf";
    std::string catalogueFile = "ENGLISH.dat";
    std::string fuelAmountLabel = "Liter";
    std::string fuelBillLabel = "$";
    // [Database]: where the trip database is. Engine SQLite (a file; Connection its path, the home
    // folder's trip.db when empty) or PostgreSQL (Connection a libpq connection string).
    std::string databaseEngine = "SQLite";
    std::string databaseConnection;
    // The keys ("[Section] Key") whose values were not used: no number, out of their sane range, or
    // out of order with their neighbours (a hard threshold at or above the extreme one, speed bands
    // not ascending). Their defaults took their place.
    std::vector<std::string> unusedKeys;
};

// Fills the settings from the configuration file; every value missing there takes its default,
// and so does every value that would make nonsense of the statistics: thresholds outside 0.05 to
// 2 g or a hard one not below its extreme one, speed bands outside 1 to 300 km/h or not
// ascending, units other than 0 and 1 (listed in unusedKeys).
AppSettings ReadSettings(const std::string& configPath, uint16_t languageId);

// Writes one float setting the way the setting dialogs do ("%f").
[[nodiscard]] bool WriteFloatSetting(const IniFile& ini, const char* section, const char* key, float value,
                                     int* systemError = nullptr);

}  // namespace odrik
