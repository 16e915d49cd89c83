/*
 * Joins a base title and the connection state into the window title. HidConnectionTitle uses a
 * single-space separator and its own message on arrival, and the shared disconnected text on
 * removal.
 */
#include "viewmodels/app/ConnectionTitle.h"

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/device/DeviceMessages.h"

namespace odrik {

std::string ConnectionTitle(const std::string& baseTitle, bool connected) {
    const std::string state = connected ? MsgOr(kMsgDeviceConnected, "Device connected!")
                                        : MsgOr(kMsgTitleDisconnected, "Device disconnected!");
    return baseTitle + "  --- " + state;
}

std::string HidConnectionTitle(const std::string& baseTitle, bool present) {
    return present ? baseTitle + " --- " + Msg(text::kDeviceConnectedTitle) : ConnectionTitle(baseTitle, false);
}

}  // namespace odrik
