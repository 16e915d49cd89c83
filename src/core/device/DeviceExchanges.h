#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "core/device/DeviceLink.h"
#include "core/device/ReplyDecoders.h"

namespace odrik {

class Reporter;

// The window an exchange waits for its reply.
constexpr std::chrono::milliseconds kReplyWindow{3000};
// GetSerialNumber of the device summary gives the device a 100 ms head start on top.
constexpr std::chrono::milliseconds kSummarySerialNumberWindow{3100};

// The user-mode exchanges. Each holds the port for its whole length (DeviceLink::BeginExchange),
// reports its failure (and a setting its success) to `reporter` with the message of its own, and
// gives its value, or nothing / false on failure. None retries. None checks the preconditions:
// the caller runs CheckDevicePreconditions first.

// The device must be connected (else message 195, or the reason its port could not be opened) and
// in user mode (EnterUserMode; else 196 with its cause after it).
[[nodiscard]] bool CheckDevicePreconditions(DeviceLink& link, Reporter& reporter);

// Why a port could not be opened, for the user: for no access, also how to get it.
std::string PortFailureMessage(const PortFailure& failure);

// From the boot loader to the application; ok at once, sending nothing, when not in boot mode.
// Clears the boot mode only on success; otherwise the status says why the boot loader did not obey.
[[nodiscard]] DeviceStatus EnterUserMode(DeviceLink& link);

// What a download reads first. Each value must be read for the download to go on.
struct DeviceSummary {
    std::string serialNumber;
    uint8_t speedValue = 0;
    uint8_t sectorCount = 0;  // used flash sectors
};
// GetSerialNumber, GetSpeed and GetFlashNum in that order, the port idle between them; the first
// failure ends it with its message (198 to 203).
[[nodiscard]] std::optional<DeviceSummary> ReadDeviceSummary(DeviceLink& link, Reporter& reporter);

// Device Info and the clock dialog; messages 207 (no valid reply, with its cause after it) and 208
// (not the expected reply).
[[nodiscard]] std::optional<std::string> GetSerialNumber(DeviceLink& link, Reporter& reporter);
[[nodiscard]] std::optional<MemoryInfo> GetMemoryInfo(DeviceLink& link, Reporter& reporter);
[[nodiscard]] std::optional<DeviceVersion> GetHardwareVersion(DeviceLink& link, Reporter& reporter);
[[nodiscard]] std::optional<DeviceVersion> GetSoftwareVersion(DeviceLink& link, Reporter& reporter);
[[nodiscard]] std::optional<DeviceClock> GetClock(DeviceLink& link, Reporter& reporter);
[[nodiscard]] std::optional<LoggedPids> GetLoggedPids(DeviceLink& link, Reporter& reporter);

// Settings: any valid reply frame is success ("Setting done!"); otherwise 207 with its cause after it.
[[nodiscard]] bool SetClock(DeviceLink& link, Reporter& reporter, const DeviceClock& clock);
[[nodiscard]] bool SetLoggedPids(DeviceLink& link, Reporter& reporter, const LoggedPids& pids);
[[nodiscard]] bool SetAlarm(DeviceLink& link, Reporter& reporter, bool on);
[[nodiscard]] bool SetLed(DeviceLink& link, Reporter& reporter, bool on);
[[nodiscard]] bool SetResetCheckEngineLight(DeviceLink& link, Reporter& reporter, bool on);

// Message 216, the question before a factory reset; true on OK. Asked on the interface thread
// before the reset's work starts, never from the worker that exchanges.
[[nodiscard]] bool ConfirmFactoryReset(Reporter& reporter);
// Resets the device ("Reset Done!" or "Failed to reset!"), once the user said OK to
// ConfirmFactoryReset.
[[nodiscard]] bool FactoryReset(DeviceLink& link, Reporter& reporter);

}  // namespace odrik
