/*
 * Persists a simulated logger's state as three files in one folder and rebuilds it from them. Load
 * parses logger.ini line by line on top of FactorySettings, then cuts flash.dat into sectors at
 * the page counts that the sectorPages line lists, and finally reads firmware.bin if it exists.
 * The save methods turn the state back into the same files through WriteFileAtomically. SaveFlash
 * always rewrites logger.ini as well, and SaveAll creates the folder and then saves the firmware
 * and the flash. The anonymous helpers format and parse the settings text.
 */
#include "StateStore.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>

#include "FileIo.h"

namespace odrik::sim {
namespace {

// Every method joins these names to folder_ with a slash; Exists looks only for the settings file.
constexpr char kSettingsFile[] = "logger.ini";
constexpr char kFlashFile[] = "flash.dat";
constexpr char kFirmwareFile[] = "firmware.bin";

std::string FormatVersion(const Version& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor);
}

// Writes two uppercase hex digits per byte, separated by single blanks: {0x01, 0x0D} gives "01
// 0D". ApplySetting reads this back in base 16, and an empty list gives an empty value, which
// ParseList accepts as no PIDs.
std::string FormatHexList(const std::vector<uint8_t>& bytes) {
    std::string text;
    char hex[4];
    for (const uint8_t byte : bytes) {
        std::snprintf(hex, sizeof hex, "%.2X", byte);
        text += text.empty() ? "" : " ";
        text += hex;
    }
    return text;
}

// Writes every key that ApplySetting accepts. sectorPages lists each sector's byte size divided by
// kPageSize, in sector order, so Load can cut flash.dat at the same boundaries.
std::string SettingsText(const LoggerState& state) {
    const LoggerSettings& s = state.settings;
    std::ostringstream text;
    text << "# odrik-logger-sim state; edit only while the simulator is not running\n"
         << "serialNumber=" << s.serialNumber << "\n"
         << "hardwareVersion=" << FormatVersion(s.hardware) << "\n"
         << "softwareVersion=" << FormatVersion(s.software) << "\n"
         << "bootLoaderVersion=" << FormatVersion(s.bootLoader) << "\n"
         << "clockOffsetSeconds=" << s.clockOffsetSeconds << "\n"
         << "loggedPids=" << (s.logsAllPids ? std::string("all") : FormatHexList(s.loggedPids)) << "\n"
         << "led=" << int(s.led) << "\n"
         << "alarm=" << int(s.alarm) << "\n"
         << "resetCheckEngineLight=" << int(s.resetCheckEngineLight) << "\n"
         << "speedValue=" << int(s.speedValue) << "\n"
         << "capacitySectors=" << s.capacitySectors << "\n"
         << "sectorPages=";
    for (size_t i = 0; i < state.sectors.size(); ++i) {
        text << (i == 0 ? "" : " ") << state.sectors[i].size() / kPageSize;
    }
    text << "\n";
    return text.str();
}

// from_chars must consume the whole text and the value must lie in [low, high]. So "", " 12",
// "12x" and "+5" all fail, and base 16 takes "0d" but not "0x0d".
bool ParseNumber(std::string_view text, int64_t low, int64_t high, int base, int64_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value, base);
    return problem == std::errc() && stop == end && value >= low && value <= high;
}

// A blank-separated list of numbers in the given range.
bool ParseList(const std::string& text, int64_t low, int64_t high, int base, std::vector<int64_t>& values) {
    // Splits at any whitespace and appends to `values` without clearing it. Empty text gives true
    // with nothing added, and the first bad word stops with false.
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        int64_t value = 0;
        if (!ParseNumber(word, low, high, base, value)) {
            return false;
        }
        values.push_back(value);
    }
    return true;
}

// Needs decimal "major.minor", each part 0..255. Text without a dot fails, and so does "1.2.3",
// because "2.3" is not a whole number.
bool ParseVersion(const std::string& text, Version& version) {
    const size_t dot = text.find('.');
    int64_t major = 0;
    int64_t minor = 0;
    if (dot == std::string::npos || !ParseNumber(std::string_view(text).substr(0, dot), 0, 255, 10, major) ||
        !ParseNumber(std::string_view(text).substr(dot + 1), 0, 255, 10, minor)) {
        return false;
    }
    version = {static_cast<uint8_t>(major), static_cast<uint8_t>(minor)};
    return true;
}

// Accepts exactly kSerialNumberLength characters, each printable ASCII (0x20 to 0x7E).
bool IsSerialNumber(const std::string& text) {
    if (text.size() != kSerialNumberLength) {
        return false;
    }
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

// Applies one "key=value" line; false for an unknown key or a value out of range.
bool ApplySetting(const std::string& key, const std::string& value, LoggerSettings& s,
                  std::vector<int64_t>& sectorPages) {
    // Keys are tried in turn. A line that repeats a key overwrites the earlier value, except
    // sectorPages, whose lists are appended, so two such lines concatenate.
    int64_t number = 0;
    if (key == "serialNumber") {
        s.serialNumber = value;
        return IsSerialNumber(value);
    }
    if (key == "hardwareVersion") return ParseVersion(value, s.hardware);
    if (key == "softwareVersion") return ParseVersion(value, s.software);
    if (key == "bootLoaderVersion") return ParseVersion(value, s.bootLoader);
    // "all" sets logsAllPids and leaves the list empty. Any other value must be at most
    // kMaxLoggedPids hex bytes.
    if (key == "loggedPids") {
        s.logsAllPids = value == "all";
        s.loggedPids.clear();
        std::vector<int64_t> pids;
        if (!s.logsAllPids && (!ParseList(value, 0, 255, 16, pids) || pids.size() > kMaxLoggedPids)) {
            return false;
        }
        s.loggedPids.assign(pids.begin(), pids.end());
        return true;
    }
    // Page counts go to the caller's vector, not the settings, because Load needs them only to
    // split flash.dat afterwards. Each count is 1..kMaxPagesPerSector.
    if (key == "sectorPages") return ParseList(value, 1, static_cast<int64_t>(kMaxPagesPerSector), 10, sectorPages);
    bool* flag = key == "led"                     ? &s.led
                 : key == "alarm"                 ? &s.alarm
                 : key == "resetCheckEngineLight" ? &s.resetCheckEngineLight
                                                  : nullptr;
    // The flags take only "0" or "1". Any other value stores false and reports the line as bad.
    if (flag != nullptr) {
        *flag = value == "1";
        return value == "0" || value == "1";
    }
    // Accepts offsets within plus or minus 2^40 seconds.
    if (key == "clockOffsetSeconds" && ParseNumber(value, -(int64_t(1) << 40), int64_t(1) << 40, 10, number)) {
        s.clockOffsetSeconds = number;
        return true;
    }
    if (key == "speedValue" && ParseNumber(value, 0, 255, 10, number)) {
        s.speedValue = static_cast<uint8_t>(number);
        return true;
    }
    if (key == "capacitySectors" && ParseNumber(value, 1, static_cast<int64_t>(kMaxSectors), 10, number)) {
        s.capacitySectors = static_cast<size_t>(number);
        return true;
    }
    // Reached for an unknown key, or for a numeric key whose value did not parse or was out of
    // range.
    return false;
}

// An already existing folder is not an error for create_directories.
bool EnsureFolder(const std::string& folder, std::string& error) {
    std::error_code problem;
    std::filesystem::create_directories(folder, problem);
    if (problem) {
        error = "cannot create " + folder + ": " + problem.message();
        return false;
    }
    return true;
}

std::vector<uint8_t> TextBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

bool StateStore::Exists() const { return std::filesystem::exists(folder_ + "/" + kSettingsFile); }

// Builds everything in `loaded` and moves it into `state` only after every check passes, so any
// failure leaves the caller's state unchanged. Keys absent from the file keep their
// FactorySettings values.
bool StateStore::Load(LoggerState& state, std::string& error) const {
    std::vector<uint8_t> bytes;
    const std::string settingsPath = folder_ + "/" + kSettingsFile;
    if (!ReadWholeFile(settingsPath, bytes, error)) {
        return false;
    }
    LoggerState loaded;
    loaded.settings = FactorySettings();
    std::vector<int64_t> sectorPages;
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    // `number` counts every line, comments and blank lines included, so errors read like
    // "folder/logger.ini:3: bad setting "led=2"".
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos ||
            !ApplySetting(line.substr(0, equals), line.substr(equals + 1), loaded.settings, sectorPages)) {
            error = settingsPath;
            error.append(":").append(std::to_string(number)).append(": bad setting \"").append(line).append("\"");
            return false;
        }
    }

    std::vector<uint8_t> flash;
    const std::string flashPath = folder_ + "/" + kFlashFile;
    if (!ReadWholeFile(flashPath, flash, error)) {
        return false;
    }
    // For example, sectorPages=2 3 makes the first sector the first 2 pages of flash.dat and the
    // second the next 3 pages. The file must then be exactly 5 × kPageSize bytes.
    size_t position = 0;
    for (const int64_t pages : sectorPages) {
        const size_t size = static_cast<size_t>(pages) * kPageSize;
        if (position + size > flash.size()) {
            break;
        }
        loaded.sectors.emplace_back(flash.begin() + static_cast<ptrdiff_t>(position),
                                    flash.begin() + static_cast<ptrdiff_t>(position + size));
        position += size;
    }
    // Catches a flash.dat that is too short for the list (the loop broke) and one with bytes left
    // over after the last sector. Without a sectorPages line, flash.dat must be empty.
    if (loaded.sectors.size() != sectorPages.size() || position != flash.size()) {
        error = flashPath + " does not hold the sectors that " + settingsPath + " lists";
        return false;
    }
    if (loaded.sectors.size() > loaded.settings.capacitySectors) {
        error = settingsPath + ": more sectors in use than capacitySectors";
        return false;
    }

    const std::string firmwarePath = folder_ + "/" + kFirmwareFile;
    // A missing firmware.bin is not an error and leaves firmware empty, matching what SaveFirmware
    // writes for no image.
    if (std::filesystem::exists(firmwarePath) && !ReadWholeFile(firmwarePath, loaded.firmware, error)) {
        return false;
    }
    state = std::move(loaded);
    return true;
}

// The && chain stops at the first failure. logger.ini is written only after flash.dat succeeds,
// because SaveFlash writes it last.
bool StateStore::SaveAll(const LoggerState& state, std::string& error) const {
    return EnsureFolder(folder_, error) && SaveFirmware(state, error) && SaveFlash(state, error);
}

bool StateStore::SaveSettings(const LoggerState& state, std::string& error) const {
    return WriteFileAtomically(folder_ + "/" + kSettingsFile, TextBytes(SettingsText(state)), error);
}

bool StateStore::SaveFlash(const LoggerState& state, std::string& error) const {
    std::vector<uint8_t> flash;
    for (const Sector& sector : state.sectors) {
        flash.insert(flash.end(), sector.begin(), sector.end());
    }
    // The page counts in logger.ini describe flash.dat, so they are written after it.
    return WriteFileAtomically(folder_ + "/" + kFlashFile, flash, error) && SaveSettings(state, error);
}

bool StateStore::SaveFirmware(const LoggerState& state, std::string& error) const {
    const std::string path = folder_ + "/" + kFirmwareFile;
    // An empty image is stored as the absence of firmware.bin. If the file is already gone
    // (ENOENT), that counts as success.
    if (state.firmware.empty()) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = "cannot remove " + path + ": " + std::generic_category().message(errno);
            return false;
        }
        return true;
    }
    return WriteFileAtomically(path, state.firmware, error);
}

}  // namespace odrik::sim
