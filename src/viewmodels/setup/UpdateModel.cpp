#include "viewmodels/setup/UpdateModel.h"

#include "core/device/DeviceLink.h"

namespace odrik::vm {

void UpdateDialogModel::ShowVersions(const std::optional<BootVersions>& versions) {
    hardware_ = versions ? FormatVersion(versions->hardware) : kUnknown;
    software_ = versions ? FormatVersion(versions->software) : kUnknown;
}

void UpdateDialogModel::Start() {
    progress_ = 0;
    running_ = true;
}

void UpdateDialogModel::SetProgress(uint32_t position, uint32_t maximum) {
    maximum_ = static_cast<int>(maximum == 0 ? 1 : maximum);
    progress_ = static_cast<int>(position);
}

MonitorPause::MonitorPause(DeviceLink& link) : link_(link) { link_.SetPauseMonitor(true); }

MonitorPause::~MonitorPause() { link_.SetPauseMonitor(false); }

}  // namespace odrik::vm
