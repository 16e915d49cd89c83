#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "FlashImage.h"

namespace odrik::sim {

inline constexpr size_t kSerialNumberLength = 10;
inline constexpr size_t kMaxSectors = 255;  // sector counts travel in one byte
inline constexpr size_t kMaxLoggedPids = 100;
inline constexpr size_t kMaxSampleBytes = 254;  // a sample record's length byte; 0xFF ends the stream

struct Version {
    uint8_t major = 0;
    uint8_t minor = 0;
    friend bool operator==(const Version&, const Version&) = default;
};

// What the logger keeps across power cycles besides its flash: identity and settings.
struct LoggerSettings {
    std::string serialNumber = "ODK0000001";  // exactly 10 ASCII characters
    Version hardware{1, 2};
    Version software{2, 5};
    Version bootLoader{1, 0};
    int64_t clockOffsetSeconds = 0;  // device clock = computer's UTC clock + offset
    bool logsAllPids = false;
    std::vector<uint8_t> loggedPids;
    bool led = true;
    bool alarm = false;
    bool resetCheckEngineLight = false;
    uint8_t speedValue = 120;
    size_t capacitySectors = 128;

    friend bool operator==(const LoggerSettings&, const LoggerSettings&) = default;
};

struct LoggerState {
    LoggerSettings settings;
    std::vector<Sector> sectors;    // used flash sectors, in reading order
    std::vector<uint8_t> firmware;  // the last image received completely by the boot loader

    friend bool operator==(const LoggerState&, const LoggerState&) = default;
};

// Settings of a logger fresh from the factory (serial number, versions, clock and capacity are
// kept by a factory reset, everything else returns to these).
LoggerSettings FactorySettings();
void ApplyFactoryReset(LoggerSettings& settings);

}  // namespace odrik::sim
