#pragma once
#include <string>

#include "core/app/Messages.h"

namespace odrik {

// The messages of the device link, by their IDs in the message table.
constexpr int kMsgTitleDisconnected = 193;  // "Device Disconnected" (title)
constexpr int kMsgDeviceDisconnected = 195;
constexpr int kMsgEnterUserModeFailed = 196;
constexpr int kMsgSerialNumberInvalid = 198;
constexpr int kMsgSerialNumberError = 199;
constexpr int kMsgSpeedInvalid = 200;
constexpr int kMsgSpeedError = 201;
constexpr int kMsgFlashNumInvalid = 202;
constexpr int kMsgFlashNumError = 203;
constexpr int kMsgInvalidData = 207;
constexpr int kMsgProcessingError = 208;
constexpr int kMsgClearFailed = 212;
constexpr int kMsgMemoryCleared = 213;
constexpr int kMsgSettingDone = 214;
constexpr int kMsgConfirmFactoryReset = 216;
constexpr int kMsgDeviceConnected = 217;
constexpr int kMsgResetFailed = 218;
constexpr int kMsgResetDone = 219;
// "The download is incomplete: a page failed its check and %d sectors were skipped."
constexpr int kMsgDownloadSectorsSkipped = 1101;
// "The device stopped sending. The download is incomplete."
constexpr int kMsgDownloadStopped = 1102;
// "No access to the port %s. ..." with how to get it.
constexpr int kMsgPortNoAccess = 1103;
// "The port %s could not be opened: %s"
constexpr int kMsgPortOpenFailed = 1104;
// "The device was lost: it is no longer connected."
constexpr int kMsgDeviceLost = 1105;

}  // namespace odrik
