#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "FaultPlan.h"
#include "LoggerState.h"
#include "SimFrames.h"

namespace odrik::sim {

// Which part of the state a request changed, so that it can be saved.
enum class StateChange { Settings, Flash, Firmware };

// The logger's protocol engine: request bytes in, answer frames out, no I/O of its own. The boot
// loader answers boot frames (and receives firmware images); the application answers command frames
// and streams flash sectors. Times are milliseconds of a steady clock chosen by the caller.
class LoggerEngine {
public:
    enum class Mode { BootLoader, Application };

    struct Hooks {
        std::function<void(StateChange)> stateChanged;  // after the state has changed
        std::function<int64_t()> utcSeconds;            // the computer's clock (seconds since 1970)
    };

    LoggerEngine(LoggerState& state, FaultPlan faults, Mode startMode, Hooks hooks);

    void Receive(const uint8_t* bytes, size_t count, int64_t nowMs);
    // The answer frames due at `nowMs`, in order, each to be sent whole. Faults that cut the output
    // (silence, disconnect) are applied here.
    std::vector<Frame> TakeDueOutput(int64_t nowMs);
    // When the next held-back answer falls due; -1 when none is waiting.
    int64_t NextDueMs() const;
    // Set once the bytes of a disconnect fault have been handed out: the caller unplugs.
    bool DisconnectDue() const { return disconnectDue_; }
    // Unplugging and plugging in again: the boot loader starts, everything in flight is dropped.
    void Replug();

    Mode CurrentMode() const { return mode_; }

private:
    struct Pending {
        int64_t dueMs;
        Frame frame;
    };

    void HandleCommand(const CommandRequest& request, int64_t nowMs);
    void HandleBoot(const BootRequest& request);
    void ReceiveFirmware();
    void SendSector();
    // The refusal that strikes `command` now, counted; nothing when none does.
    const FaultPlan::Refusal* TakeRefusal(uint8_t command);
    // The fault planned for the block being received, counted down; nothing when none is due.
    const FaultPlan::FirmwareBlockFault* TakeFirmwareFault();
    void Send(Frame frame, int64_t dueMs = 0);
    void Changed(StateChange change);

    LoggerState& state_;
    FaultPlan faults_;
    Hooks hooks_;
    Mode mode_;
    std::vector<uint8_t> input_;
    int64_t lastInputMs_ = 0;
    std::deque<Pending> output_;
    uint64_t bytesOut_ = 0;
    bool disconnectDue_ = false;
    size_t readCursor_ = 0;
    // Firmware reception after StartFlash.
    bool receivingImage_ = false;
    size_t imageSize_ = 0;
    uint32_t blockNumber_ = 1;
    std::vector<uint8_t> image_;
};

}  // namespace odrik::sim
