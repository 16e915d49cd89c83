/*
 * Forwards the Setup page's checks and starts to the device code. The static readiness and reset
 * calls take the worker's link and reporter as arguments. The confirmation and the update check
 * use the link and reporter bound at construction.
 */
#include "viewmodels/setup/SetupPageModel.h"

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/device/DeviceExchanges.h"
#include "core/device/DeviceMessages.h"
#include "core/device/FailureCause.h"
#include "core/device/FirmwareUpdate.h"

namespace odrik::vm {

bool SetupPageModel::ReadyForDevice(DeviceLink& link, Reporter& said) { return CheckDevicePreconditions(link, said); }

bool SetupPageModel::ConfirmReset() const { return ConfirmFactoryReset(reporter_); }

bool SetupPageModel::ResetDevice(DeviceLink& link, Reporter& said) { return FactoryReset(link, said); }

bool SetupPageModel::UpdateMayOpen() const { return CheckUpdatePreconditions(link_, reporter_); }

bool SetupPageModel::HidFlashMayStart(const std::string& imagePath, bool hidInterfaceKnown) const {
    // An empty path means the image dialog closed with no choice, so this returns false without a
    // message.
    if (imagePath.empty()) return false;
    if (!hidInterfaceKnown) {
        reporter_.ShowMessage(WithCause(Msg(kMsgHidUpdateFailed), Msg(kMsgHidCauseNoDevice)));
        return false;
    }
    return true;
}

}  // namespace odrik::vm
