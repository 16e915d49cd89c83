#pragma once
#include <string>

#include "LoggerState.h"

namespace odrik::sim {

// The logger's persistent state in a folder:
//   logger.ini    settings, one "key=value" a line, and the page count of every flash sector
//   flash.dat     the flash sectors one after the other (itself a trip file)
//   firmware.bin  the last firmware image the boot loader received completely (absent: none)
// Every file is written to a temporary name first and renamed, so a crash never leaves half a file.
class StateStore {
public:
    explicit StateStore(std::string folder) : folder_(std::move(folder)) {}

    const std::string& Folder() const { return folder_; }
    bool Exists() const;  // the folder holds a logger.ini
    // Reads the state; a missing or inconsistent file gives false and the reason in `error`.
    bool Load(LoggerState& state, std::string& error) const;
    // Creates the folder when needed.
    bool SaveAll(const LoggerState& state, std::string& error) const;
    bool SaveSettings(const LoggerState& state, std::string& error) const;  // logger.ini
    bool SaveFlash(const LoggerState& state, std::string& error) const;     // flash.dat, logger.ini
    bool SaveFirmware(const LoggerState& state, std::string& error) const;  // firmware.bin

private:
    std::string folder_;
};

}  // namespace odrik::sim
