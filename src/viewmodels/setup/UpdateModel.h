#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/device/FirmwareUpdate.h"

namespace odrik {
class DeviceLink;
}

namespace odrik::vm {

// The Update dialog: the boot loader's versions, the update's progress and its log, kept for the
// user behind "Details".
class UpdateDialogModel {
public:
    static constexpr const char* kUnknown = "____";

    // "V%d.%d" of the boot loader's answer; both stay unknown without one.
    void ShowVersions(const std::optional<BootVersions>& versions);
    const std::string& hardwareText() const { return hardware_; }
    const std::string& softwareText() const { return software_; }

    // The Update button: the bar back to 0, the update running.
    void Start();
    // The update's end. When the image went out to its last block but the boot loader never
    // confirmed it, the failure to show ("Failed to update!") and its cause, for the log and the
    // message; nothing otherwise (every other failure was said as it happened).
    std::optional<std::pair<std::string, std::string>> Finish(const FirmwareUpdateResult& result);
    bool running() const { return running_; }

    void AddLogLine(const std::string& line) { log_.push_back(line); }
    const std::vector<std::string>& log() const { return log_; }

    void SetProgress(uint32_t position, uint32_t maximum);
    int progress() const { return progress_; }
    int maximum() const { return maximum_; }

private:
    std::string hardware_ = kUnknown;
    std::string software_ = kUnknown;
    std::vector<std::string> log_;
    int progress_ = 0;
    int maximum_ = 1;
    bool running_ = false;
};

// Keeps the presence monitor off the port while the Update dialog is open: the boot loader is talked
// to by the update alone.
class MonitorPause {
public:
    explicit MonitorPause(DeviceLink& link);
    ~MonitorPause();
    MonitorPause(const MonitorPause&) = delete;
    MonitorPause& operator=(const MonitorPause&) = delete;

private:
    DeviceLink& link_;
};

}  // namespace odrik::vm
