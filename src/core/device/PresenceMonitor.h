#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "core/device/DeviceLink.h"

namespace odrik {

// Finds the logger, notices its removal and tells the title, once a round (a second by default),
// on a thread of its own. It probes only while no exchange holds the port and the monitor is not
// paused (DeviceLink::SetPauseMonitor).
class PresenceMonitor {
public:
    // Called with the new state whenever it is to be shown; on the monitor's thread, except for the
    // first call, which Start makes on the caller's thread. Never while the monitor holds the port.
    using StateShown = std::function<void(bool connected)>;

    PresenceMonitor(DeviceLink& link, StateShown showState,
                    std::chrono::milliseconds period = std::chrono::milliseconds(1000));
    ~PresenceMonitor();
    PresenceMonitor(const PresenceMonitor&) = delete;
    PresenceMonitor& operator=(const PresenceMonitor&) = delete;

    // Shows the disconnected state, then starts the rounds.
    void Start();
    // Sets stopMonitor and waits for the thread: it ends at its next step, a probe within
    // kStopCheckPeriod. The link may be released after this returns. Called by the observer (on the
    // monitor's thread), it only asks: the thread ends after the round, and is waited for later.
    void Stop();

    // One round: search while disconnected; probe while connected, idle and not paused.
    void RunRound(const std::stop_token& stop);

private:
    void Run(const std::stop_token& stop);
    // The round's probe, under the port's lock: the state to show, if it changed.
    std::optional<bool> ProbeRound(const std::stop_token& stop);

    DeviceLink& link_;
    StateShown showState_;
    std::chrono::milliseconds period_;
    std::mutex pauseMutex_;
    std::condition_variable_any wakeUp_;
    std::jthread thread_;
};

}  // namespace odrik
