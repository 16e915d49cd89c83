/*
 * Turns the Setup page's device exchanges into texts and outcomes for its dialogs. Each function
 * takes the link and a reporter and calls the core exchange functions, some of them passed
 * straight through. ReadDeviceInfo runs its reads in a fixed order and stops at the first failure.
 * SetDeviceClock builds the device clock from the dialog's fields before anything is sent.
 */
#include "viewmodels/setup/DeviceSettings.h"

#include <cstdio>
#include <ctime>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/device/DeviceExchanges.h"
#include "core/device/DeviceMessages.h"
#include "core/session/DeviceEvents.h"

namespace odrik::vm {
namespace {

constexpr int kSectorMessage = 302;
constexpr int kClockYearMessage = 1302;

}  // namespace

std::string SectorCountText(long count, bool alwaysPlural) {
    char text[64];
    // A count of 0 without alwaysPlural gives "    0" and message 302 as it stands; any other case
    // appends an "s", so 12 gives "   12" padded to five columns, then the word and "s".
    const char* format = count == 0 && !alwaysPlural ? "%5ld %s" : "%5ld %ss";
    std::snprintf(text, sizeof text, format, count, Msg(kSectorMessage).c_str());
    return text;
}

int UsedPercent(long used, long free) {
    // For example, used 30 and free 90 give a total of 120, and 3000 / 120 = 25; multiplying
    // before dividing keeps the integer percent.
    const long total = used + free;
    // A device that reports no sectors at all has no used share to show.
    return total > 0 ? static_cast<int>(used * 100 / total) : 0;
}

std::optional<int> ChartPercent(int minimum, int maximum, int value) {
    // Rejecting an empty range avoids a division by zero; for the range 10 to 50, a value of 30
    // gives 20 × 100 / 40 = 50.
    if (value < minimum || value > maximum || maximum == minimum) return std::nullopt;
    return (value - minimum) * 100 / (maximum - minimum);
}

DeviceInfoTexts ReadDeviceInfo(DeviceLink& link, Reporter& reporter) {
    DeviceInfoTexts texts;
    const auto memory = GetMemoryInfo(link, reporter);
    // Each failed read returns what has been filled so far; the remaining texts stay "____" and
    // chartValue stays 30.
    if (!memory) return texts;
    texts.used = SectorCountText(memory->usedSectors);
    texts.free = SectorCountText(memory->freeSectors);
    // The total always takes the plural form, so a device with no sectors still shows "Sectors" on
    // the Total row.
    texts.total = SectorCountText(long{memory->usedSectors} + memory->freeSectors, true);
    texts.chartValue = UsedPercent(memory->usedSectors, memory->freeSectors);
    const auto serialNumber = GetSerialNumber(link, reporter);
    if (!serialNumber) return texts;
    texts.serialNumber = *serialNumber;
    const auto hardware = GetHardwareVersion(link, reporter);
    if (!hardware) return texts;
    texts.hardwareVersion = FormatVersion(*hardware);
    const auto software = GetSoftwareVersion(link, reporter);
    if (software) texts.softwareVersion = FormatVersion(*software);
    return texts;
}

SwitchOutcome SetDeviceSwitch(DeviceLink& link, Reporter& reporter, DeviceSwitch which, bool on) {
    // NotReached means nothing was sent, and SwitchBoxState keeps the clicked state for it, unlike
    // Refused.
    if (!CheckDevicePreconditions(link, reporter)) return SwitchOutcome::NotReached;
    bool done = false;
    switch (which) {
        case DeviceSwitch::CheckEngineLight: done = SetResetCheckEngineLight(link, reporter, on); break;
        case DeviceSwitch::Led: done = SetLed(link, reporter, on); break;
        case DeviceSwitch::Alarm: done = SetAlarm(link, reporter, on); break;
    }
    return done ? SwitchOutcome::Done : SwitchOutcome::Refused;
}

std::string ReadDeviceClockText(DeviceLink& link, Reporter& reporter) {
    const auto clock = GetClock(link, reporter);
    return clock ? FormatDeviceClock(*clock) : std::string();
}

bool SetDeviceClock(DeviceLink& link, Reporter& reporter, CTripDatabase& db, const ComputerClock& fields) {
    std::tm local{};
    local.tm_year = fields.year - 1900;
    local.tm_mon = fields.month - 1;
    local.tm_mday = fields.day;
    local.tm_hour = fields.hour;
    local.tm_min = fields.minute;
    local.tm_sec = fields.second;
    // tm_isdst -1 lets mktime decide daylight saving itself. mktime runs on a copy and only its
    // weekday is taken, so the other fields go on exactly as the dialog held them.
    local.tm_isdst = -1;
    std::tm normalized = local;
    std::mktime(&normalized);  // only for the day of the week
    local.tm_wday = normalized.tm_wday;
    // A year the device cannot hold yields nothing here, so the message is shown and nothing is
    // sent.
    const auto clock = ClockFromLocalTime(local);
    if (!clock) {
        reporter.ShowMessage(Msg(kClockYearMessage));
        return false;
    }
    return SetClockAndRecord(link, reporter, db, *clock);
}

ClearMemoryOutcome ClearLoggerMemory(DeviceLink& link, Reporter& reporter, const std::function<void(int)>& progress,
                                     const std::stop_token& stop) {
    return ClearMemory(link, reporter, progress, stop);
}

std::optional<LoggedPids> ReadLoggedPids(DeviceLink& link, Reporter& reporter) { return GetLoggedPids(link, reporter); }

bool WriteLoggedPids(DeviceLink& link, Reporter& reporter, const LoggedPids& pids) {
    return SetLoggedPids(link, reporter, pids);
}

std::string HidFlashTitle() { return Msg(kMsgHidFlashTitle); }

std::string HidFlashProgressText(size_t sent, size_t blocks) {
    return MsgWith(kMsgHidProgress, {std::to_string(sent), std::to_string(blocks)});
}

HidFlashOutcome FlashImageOverHid(HidDevice& hid, Reporter& reporter, const std::string& imagePath,
                                  const std::function<void(size_t sent, size_t blocks)>& progress,
                                  const std::stop_token& stop) {
    return FlashOverHid(hid, reporter, imagePath, progress, stop);
}

}  // namespace odrik::vm
