#pragma once
#include <cstdint>
#include <string>

namespace odrik {

class IniFile;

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
};

// Fills the settings from the configuration file; every value missing there takes its default.
AppSettings ReadSettings(const std::string& configPath, uint16_t languageId);

// Writes one float setting the way the setting dialogs do ("%f").
[[nodiscard]] bool WriteFloatSetting(const IniFile& ini, const char* section, const char* key, float value,
                                     int* systemError = nullptr);

}  // namespace odrik
