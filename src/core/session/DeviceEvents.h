#pragma once
#include <functional>
#include <stop_token>
#include <string>

#include "core/database/ActivityRecording.h"
#include "core/device/ClearMemory.h"
#include "core/device/DeviceExchanges.h"
#include "core/device/FirmwareUpdate.h"

namespace odrik {

class CTripDatabase;
class Reporter;

// The device actions that leave a row in the activity log: each reads the device's serial number
// first (without a message when that fails: the row then names no device), acts, and records the
// event when the device did it. The window and the command line both go through these.

// The device's serial number, or an empty text when it cannot be read.
std::string QuietSerialNumber(DeviceLink& link);

[[nodiscard]] bool SetClockAndRecord(DeviceLink& link, Reporter& reporter, CTripDatabase& db, const DeviceClock& clock);

[[nodiscard]] ClearMemoryOutcome ClearMemoryAndRecord(DeviceLink& link, Reporter& reporter, CTripDatabase& db,
                                                      const std::function<void(int)>& progress = {},
                                                      const std::stop_token& stop = {});

// The serial firmware update; a confirmed one is recorded as "update". The boot loader cannot tell
// the serial number, so the row names no device.
[[nodiscard]] FirmwareUpdateResult UpdateFirmwareAndRecord(DeviceLink& link, Reporter& reporter, CTripDatabase& db,
                                                           const std::string& imagePath,
                                                           const FirmwareUpdateSink& sink = {},
                                                           const std::stop_token& stop = {});

}  // namespace odrik
