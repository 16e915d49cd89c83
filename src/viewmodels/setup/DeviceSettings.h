#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "core/device/ClearMemory.h"
#include "core/device/HidFlash.h"
#include "core/device/ReplyDecoders.h"

namespace odrik {
class CTripDatabase;
class DeviceLink;
class HidDevice;
class Reporter;
}  // namespace odrik

namespace odrik::vm {

// The Setup page's device work. Each function here holds the port for the length of its exchanges
// and reports through `reporter`, so the window runs it on a worker and shows its messages when it
// has ended.

// ---- Device Info ----

// "%5ld Sector" for 0, "%5ld Sectors" otherwise (the unit word is message 302); `alwaysPlural` for
// the Total row.
std::string SectorCountText(long count, bool alwaysPlural = false);

// The chart's share: used × 100 / (used + free), the integer part; 0 when the device has no sectors.
int UsedPercent(long used, long free);

// What the memory chart draws: (value − minimum) × 100 / (maximum − minimum); nothing when the value
// lies outside the range or the range is empty.
std::optional<int> ChartPercent(int minimum, int maximum, int value);

struct DeviceInfoTexts {
    static constexpr const char* kUnknown = "____";
    std::string used = kUnknown;
    std::string free = kUnknown;
    std::string total = kUnknown;
    std::string serialNumber = kUnknown;
    std::string hardwareVersion = kUnknown;
    std::string softwareVersion = kUnknown;
    int chartValue = 30;  // until the memory has been read
};

// The memory, then the serial number and both versions, stopping at the first failure; the texts
// read before it are filled.
DeviceInfoTexts ReadDeviceInfo(DeviceLink& link, Reporter& reporter);

// ---- the device's switches ----

enum class DeviceSwitch { CheckEngineLight, Led, Alarm };

enum class SwitchOutcome {
    NotReached,  // a precondition failed (reported): the box keeps its new state
    Done,        // "Setting done!"
    Refused,     // no valid reply: the box goes back
};

// The preconditions, then the switch's setting with `on`.
SwitchOutcome SetDeviceSwitch(DeviceLink& link, Reporter& reporter, DeviceSwitch which, bool on);

// The state a check box shows after a click that made it `clicked`.
inline bool SwitchBoxState(bool clicked, SwitchOutcome outcome) {
    return outcome == SwitchOutcome::Refused ? !clicked : clicked;
}

// ---- Set Device Clock ----

// "2009-03-07 14:05:09", or an empty text when the clock could not be read (reported).
std::string ReadDeviceClockText(DeviceLink& link, Reporter& reporter);

// The computer's date and time as the dialog's fields hold them.
struct ComputerClock {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Sets the device's clock to the fields' date and time and records the change in the Activity Log,
// as the command line does. A year the device cannot hold (outside 2000 to 2099) is said so and
// nothing is sent.
bool SetDeviceClock(DeviceLink& link, Reporter& reporter, CTripDatabase& db, const ComputerClock& clock);

// ---- Clear Memory ----

// The erase and the minute's wait for it; `progress` gets each step. A stop ends the wait unsaid.
ClearMemoryOutcome ClearLoggerMemory(DeviceLink& link, Reporter& reporter, const std::function<void(int)>& progress,
                                     const std::stop_token& stop);

// ---- Set Parameter ----

// The PIDs the logger records, or nothing (reported).
std::optional<LoggedPids> ReadLoggedPids(DeviceLink& link, Reporter& reporter);
// Sets them ("Setting done!" or why not).
bool WriteLoggedPids(DeviceLink& link, Reporter& reporter, const LoggedPids& pids);

// ---- Firmware over USB HID ----

// The dialog's title.
std::string HidFlashTitle();
// "Block n of m", for the progress line.
std::string HidFlashProgressText(size_t sent, size_t blocks);
// The image at `imagePath` to the logger's HID interface; `progress` gets the blocks sent and the
// image's blocks. Says how it ended.
HidFlashOutcome FlashImageOverHid(HidDevice& hid, Reporter& reporter, const std::string& imagePath,
                                  const std::function<void(size_t sent, size_t blocks)>& progress,
                                  const std::stop_token& stop);

}  // namespace odrik::vm
