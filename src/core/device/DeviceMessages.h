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
constexpr int kMsgHidUpdateDone = 210;    // "Update fireware complete!\r\n"
constexpr int kMsgHidUpdateFailed = 211;  // "Can't find update fireware!"
constexpr int kMsgClearFailed = 212;
constexpr int kMsgMemoryCleared = 213;
constexpr int kMsgSettingDone = 214;
constexpr int kMsgInUserMode = 215;
constexpr int kMsgConfirmFactoryReset = 216;
constexpr int kMsgDeviceConnected = 217;
constexpr int kMsgResetFailed = 218;
constexpr int kMsgResetDone = 219;
// "The download is incomplete: a page failed its check and %d sectors were skipped."
constexpr int kMsgDownloadSectorsSkipped = 1101;
// "The device stopped sending. The download is incomplete."
constexpr int kMsgDownloadStopped = 1102;
// "The logger stayed busy for %d s. The download is incomplete."
constexpr int kMsgDownloadStayedBusy = 2100;
// "The logger stayed busy after %d of %d sectors. The download is incomplete. "
constexpr int kMsgDownloadBusyAfter = 2101;
// "No access to the port %s. ..." with how to get it.
constexpr int kMsgPortNoAccess = 1103;
// "The port %s could not be opened: %s"
constexpr int kMsgPortOpenFailed = 1104;
// "The device was lost: it is no longer connected."
constexpr int kMsgDeviceLost = 1105;
// The firmware update's log lines and messages.
constexpr int kMsgUpdateOpenFailed = 1501;
constexpr int kMsgUpdateImageLength = 1502;  // size, transfers
constexpr int kMsgUpdateTooLarge = 1503;     // size
constexpr int kMsgUpdateClearing = 1504;
constexpr int kMsgUpdateFlashCleared = 1505;
constexpr int kMsgUpdateClearFailed = 1506;
constexpr int kMsgUpdateFlashStarted = 1507;
constexpr int kMsgUpdateStartFailed = 1508;
constexpr int kMsgUpdateImageRead = 1509;
constexpr int kMsgUpdateNoReply = 1510;      // block
constexpr int kMsgUpdateBlockResend = 1511;  // block
constexpr int kMsgUpdateBlockSent = 1512;    // block
constexpr int kMsgUpdateDone = 1513;         // "Update Done!"
constexpr int kMsgUpdateNoEnd = 1514;        // blocks, block
constexpr int kMsgUpdateAbnormal = 1515;     // the byte in hex, block
constexpr int kMsgUpdateFailed = 1516;       // "Failed to update!"
constexpr int kMsgHidImageTooLarge = 1517;   // size
constexpr int kMsgUpdateEmptyImage = 1518;
constexpr int kMsgUpdateReadFailed = 1519;
// A failure's cause after its message, and the causes.
constexpr int kMsgWithCause = 2001;     // message, cause: "%s (%s)"
constexpr int kMsgCauseTimeout = 2002;  // seconds
constexpr int kMsgCauseRefused = 2003;
constexpr int kMsgCauseIoError = 2004;   // system's text
constexpr int kMsgCauseNoAccess = 2005;  // system's text
constexpr int kMsgCauseLost = 2006;
constexpr int kMsgCauseNoValidReply = 2007;
constexpr int kMsgCauseCancelled = 2008;
// Why a flash over USB HID failed (after 211), and its progress.
constexpr int kMsgHidCauseNoDevice = 2010;
constexpr int kMsgHidCauseNoAccess = 2011;     // path, system's text
constexpr int kMsgHidCauseUnreadable = 2012;   // path
constexpr int kMsgHidCauseBlockFailed = 2013;  // block, attempts
constexpr int kMsgHidCauseEmpty = 2014;        // path
constexpr int kMsgHidProgress = 2015;          // blocks sent, blocks
constexpr int kMsgHidCancelled = 2016;         // blocks sent, blocks
constexpr int kMsgHidFlashTitle = 2017;        // "Firmware over USB HID"
constexpr int kMsgUpdateBlockRefused = 2102;   // block, resends
constexpr int kMsgUpdateUnconfirmed = 2103;    // last block, blocks

}  // namespace odrik
