/*
 * Holds the Update dialog's version texts, progress, log and running flag, which the dialog fills
 * as the update goes: Start before, SetProgress during, Finish after. A MonitorPause pauses the
 * link's presence monitor for exactly as long as the object lives.
 */
#include "viewmodels/setup/UpdateModel.h"

#include "core/app/Messages.h"
#include "core/device/DeviceLink.h"
#include "core/device/DeviceMessages.h"

namespace odrik::vm {

void UpdateDialogModel::ShowVersions(const std::optional<BootVersions>& versions) {
    hardware_ = versions ? FormatVersion(versions->hardware) : kUnknown;
    software_ = versions ? FormatVersion(versions->software) : kUnknown;
}

void UpdateDialogModel::Start() {
    progress_ = 0;
    running_ = true;
}

std::optional<std::pair<std::string, std::string>> UpdateDialogModel::Finish(const FirmwareUpdateResult& result) {
    running_ = false;
    // Only a result that is true, yet neither confirmed nor stopped, yields a message.
    if (!result.result || result.confirmed || result.stopped) return std::nullopt;
    // With 120 blocks and block 119 the last one sent, the cause gets "120" and "119"; the last
    // block is 0 when none went out.
    const uint32_t lastBlock = result.sentBlocks.empty() ? 0 : result.sentBlocks.back();
    return std::pair{Msg(kMsgUpdateFailed),
                     MsgWith(kMsgUpdateNoEnd, {std::to_string(result.blockCount), std::to_string(lastBlock)})};
}

void UpdateDialogModel::SetProgress(uint32_t position, uint32_t maximum) {
    // A maximum of 0 becomes 1, so the bar's range is never empty.
    maximum_ = static_cast<int>(maximum == 0 ? 1 : maximum);
    progress_ = static_cast<int>(position);
}

MonitorPause::MonitorPause(DeviceLink& link) : link_(link) { link_.SetPauseMonitor(true); }

MonitorPause::~MonitorPause() { link_.SetPauseMonitor(false); }

}  // namespace odrik::vm
