#include "core/app/AppSettings.h"

#include <cstdio>

#include "core/app/IniFile.h"
#include "core/base/NumberText.h"

namespace odrik {

namespace {

float ReadFloat(const IniFile& ini, const char* section, const char* key, const char* defaultText) {
    return static_cast<float>(ParseLeadingDouble(ini.ReadText(section, key, defaultText, 49)));
}

}  // namespace

AppSettings ReadSettings(const std::string& configPath, uint16_t languageId) {
    const IniFile ini(configPath);
    AppSettings s;
    s.configPath = configPath;
    s.Metric = ini.ReadInt("Units", "Metric", 1);
    s.Debug = ini.ReadInt("SysConfig", "Debug", 0);
    s.accelerationHard = ReadFloat(ini, "Acceleration", "Hard", "0.30");
    s.accelerationExtreme = ReadFloat(ini, "Acceleration", "Extreme", "0.450");
    s.brakingHard = ReadFloat(ini, "Braking", "Hard", "0.350");
    s.brakingExtreme = ReadFloat(ini, "Braking", "Extreme", "0.50");
    s.speedBand1 = ReadFloat(ini, "Speed", "Band1", "60");
    s.speedBand2 = ReadFloat(ini, "Speed", "Band2", "80");
    s.speedBand3 = ReadFloat(ini, "Speed", "Band3", "120");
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
