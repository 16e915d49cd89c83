#include "core/device/PresenceMonitor.h"

#include "core/app/Messages.h"
#include "core/device/DeviceFrame.h"
#include "core/device/DeviceMessages.h"

namespace odrik {

PresenceMonitor::PresenceMonitor(DeviceLink& link, StateShown showState, std::chrono::milliseconds period)
    : link_(link), showState_(std::move(showState)), period_(period) {}

PresenceMonitor::~PresenceMonitor() { Stop(); }

void PresenceMonitor::Start() {
    if (thread_.joinable()) return;
    if (showState_) showState_(false);
    thread_ = std::jthread([this](const std::stop_token& stop) { Run(stop); });
}

void PresenceMonitor::Stop() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    // Asked by the observer, on the monitor's own thread: the thread ends after this round.
    if (thread_.get_id() == std::this_thread::get_id()) return;
    thread_.join();
}

void PresenceMonitor::RunRound(const std::stop_token& stop) {
    // The state is shown after the port is let go: an observer may take the port or call back in.
    if (const auto shown = ProbeRound(stop); shown && showState_) showState_(*shown);
}

std::optional<bool> PresenceMonitor::ProbeRound(const std::stop_token& stop) {
    auto lock = link_.TryLockPort();
    if (!lock || link_.currentCommand() != kIdleCommand) return std::nullopt;
    if (!link_.isConnected()) return link_.FindDevice(*lock, stop) ? std::optional(true) : std::nullopt;
    if (link_.pauseMonitor() || link_.ProbeConnected(*lock, stop) || stop.stop_requested()) return std::nullopt;
    link_.SetConnected(false);
    // A device plugged in again starts in its boot loader.
    link_.SetInBootMode(true);
    return false;
}

void PresenceMonitor::Run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        RunRound(stop);
        std::unique_lock lock(pauseMutex_);
        wakeUp_.wait_for(lock, stop, period_, [] { return false; });
    }
}

}  // namespace odrik
