#include "core/session/DeviceEvents.h"

#include "core/app/Reporter.h"

namespace odrik {
namespace {

// The serial number only names the event; failing to read it is not worth a message of its own.
class QuietReporter final : public Reporter {
public:
    void ShowMessage(std::string_view, std::string_view) override {}
    bool Confirm(std::string_view) override { return false; }
};

}  // namespace

std::string QuietSerialNumber(DeviceLink& link) {
    QuietReporter quiet;
    return GetSerialNumber(link, quiet).value_or(std::string());
}

bool SetClockAndRecord(DeviceLink& link, Reporter& reporter, CTripDatabase& db, const DeviceClock& clock) {
    const std::string deviceNo = QuietSerialNumber(link);
    if (!SetClock(link, reporter, clock)) return false;
    // The clock is set all the same; a row the log could not take was reported by the database.
    static_cast<void>(RecordActivity(db, ActivityEvent::kClockAltered, deviceNo));
    return true;
}

ClearMemoryOutcome ClearMemoryAndRecord(DeviceLink& link, Reporter& reporter, CTripDatabase& db,
                                        const std::function<void(int)>& progress, const std::stop_token& stop) {
    const std::string deviceNo = QuietSerialNumber(link);
    const ClearMemoryOutcome outcome = ClearMemory(link, reporter, progress, stop);
    // Cleared all the same; a row the log could not take was reported by the database.
    if (outcome == ClearMemoryOutcome::kCleared) {
        static_cast<void>(RecordActivity(db, ActivityEvent::kMemoryCleared, deviceNo));
    }
    return outcome;
}

FirmwareUpdateResult UpdateFirmwareAndRecord(DeviceLink& link, Reporter& reporter, CTripDatabase& db,
                                             const std::string& imagePath, const FirmwareUpdateSink& sink,
                                             const std::stop_token& stop) {
    FirmwareUpdateResult done = UpdateFirmware(link, reporter, imagePath, sink, stop);
    // Updated all the same; a row the log could not take was reported by the database.
    if (done.result && done.confirmed) {
        static_cast<void>(RecordActivity(db, ActivityEvent::kFirmwareUpdated, std::string()));
    }
    return done;
}

}  // namespace odrik
