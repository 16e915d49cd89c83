#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/device/DeviceLink.h"
#include "core/device/SectorReader.h"
#include "core/session/DownloadSession.h"

namespace odrik {

class Reporter;

// The device's side of a download, between the link and the download session.

// What must hold before a download reads anything: the device connected (else message 195) and in
// user mode (EnterUserMode; else 196), its summary read (serial number, speed value and used sector
// count, each failure with its own message), and at least one used sector (else 246 "No data found
// in the device!"). The used sector count, or nothing when the download cannot start (reported).
// `serialNumber`, when given, receives the device's serial number.
[[nodiscard]] std::optional<int> PrepareDeviceDownload(DeviceLink& link, Reporter& reporter,
                                                       std::string* serialNumber = nullptr);

// A producer of a download run: reads the device's sectors (ReadSectors) until it says none is left,
// each sector one block, also appended to `rawFilePath` when that is not empty. The run's stop
// request is the user's Cancel. `onEnd` learns how the reading ended (complete, cancelled, the device
// gone silent or lost, sectors skipped after a failed page); the reader has reported it already.
// `link` and `reporter` must outlive the run.
BlockProducer SectorProducer(DeviceLink& link, Reporter& reporter, std::string rawFilePath,
                             std::function<void(const SectorReadResult&)> onEnd);

}  // namespace odrik
