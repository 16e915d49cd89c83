#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/device/SerialLink.h"

namespace odrik {

// A port that answered neither probe is probed again only after this long, or once it was plugged
// in again: the search must not write probe frames to the machine's other serial devices each second.
constexpr std::chrono::seconds kQuietPortRetry{30};

// Windows of the presence probes.
constexpr std::chrono::milliseconds kProbeWindow{1000};
constexpr std::chrono::milliseconds kApplicationProbeWindow{1050};  // a 50 ms head start, then 1 s

// A port that could not be opened, and why.
struct PortFailure {
    std::string port;
    DeviceStatus status;
};

// The program's one link to the logger: the port, the connection and mode bookkeeping, and the
// lock that keeps probes and exchanges apart. Whoever holds the port (an exchange, a probe, the
// device search) holds the lock; an exchange also marks the port busy with its command byte.
class DeviceLink {
public:
    using PortLister = std::function<std::vector<std::string>()>;

    // `listPorts` gives the ports to search, in listing order (EnumerateSerialPorts).
    DeviceLink(SerialLink& port, PortLister listPorts);

    SerialLink& port() { return port_; }
    [[nodiscard]] bool isConnected() const { return isConnected_; }
    [[nodiscard]] bool inBootMode() const { return inBootMode_; }
    uint8_t currentCommand() const { return currentCommand_; }
    // Set while the firmware update dialog is open: the presence monitor leaves the port alone.
    [[nodiscard]] bool pauseMonitor() const { return pauseMonitor_; }
    void SetPauseMonitor(bool pause) { pauseMonitor_ = pause; }
    void SetConnected(bool connected) { isConnected_ = connected; }
    void SetInBootMode(bool bootMode) { inBootMode_ = bootMode; }

    // Proof of holding the port.
    class PortLock {
    public:
        PortLock(PortLock&&) = default;
        PortLock& operator=(PortLock&&) = default;

    private:
        friend class DeviceLink;
        explicit PortLock(std::unique_lock<std::mutex> lock) : lock_(std::move(lock)) {}
        std::unique_lock<std::mutex> lock_;
    };

    // Waits while a probe or an exchange holds the port.
    PortLock LockPort();
    // Nothing while a probe or an exchange holds the port.
    [[nodiscard]] std::optional<PortLock> TryLockPort();

    // One exchange: holds the port and marks it busy from before the first byte written until it
    // ends, whatever the outcome.
    class Exchange {
    public:
        Exchange(Exchange&&) = delete;
        ~Exchange();
        // A later request of the same exchange (the sector requests of a download).
        void Mark(uint8_t command) { link_.currentCommand_ = command; }
        SerialLink& port() { return link_.port_; }

    private:
        friend class DeviceLink;
        Exchange(DeviceLink& link, uint8_t command);
        DeviceLink& link_;
        PortLock lock_;
    };

    // Waits for the port, then marks it with `command` (the value the frame builder gave).
    Exchange BeginExchange(uint8_t command) { return Exchange(*this, command); }

    // One attempt each: the boot loader answers AA 55 82; the application answers GetHardwareVersion
    // with any valid reply frame.
    [[nodiscard]] bool ProbeBootLoader(const PortLock&, const std::stop_token& stop = {});
    [[nodiscard]] bool ProbeApplication(const PortLock&, const std::stop_token& stop = {});

    // Keeps the mode each port last answered in (see TryPort) in `path` as well, so that the next
    // run of a short-lived program starts with it; read at once. A file that cannot be read or
    // written costs only the wait of the other probe first.
    void KeepPortModesIn(std::string path);

    // Lists the ports and tries them from the last to the first; the first that answers is kept
    // open and marks the link connected, in boot mode when its boot loader answered. A port that
    // answered neither probe is skipped until kQuietPortRetry has passed or its device node is
    // new (plugged in again), and so is a port another program has open.
    [[nodiscard]] bool FindDevice(const PortLock&, const std::stop_token& stop = {});
    // The same for one named port, without a search.
    [[nodiscard]] bool ConnectTo(const PortLock&, const std::string& portName, const std::stop_token& stop = {});

    // While connected: probes the mode last seen first, then the other; the mode follows the answer.
    [[nodiscard]] bool ProbeConnected(const PortLock&, const std::stop_token& stop = {});

    // The ports of the last search, in listing order.
    std::vector<std::string> portNames() const;
    // The last port of the last search (or ConnectTo) that could not even be opened; nothing when
    // every port tried opened.
    [[nodiscard]] std::optional<PortFailure> openFailure() const;

private:
    // Probes in the mode the port last answered in first (the boot loader for a port never seen
    // answering: a logger just plugged in starts in it), then in the other: a logger in its
    // application is found without waiting out the boot loader's window.
    [[nodiscard]] bool TryPort(const PortLock& lock, const std::string& portName, const std::stop_token& stop);
    void RememberMode(const std::string& portName, bool bootMode);
    [[nodiscard]] bool LeaveAlone(const std::string& portName);

    // Ports that answered neither probe: when, and which device node it was then.
    struct QuietPort {
        SerialLink::Clock::time_point since;
        std::string node;
    };
    std::map<std::string, QuietPort> quietPorts_;  // under the port lock
    std::map<std::string, bool> bootModes_;        // under the port lock: true, the boot loader
    std::string modesPath_;
    std::string connectedPort_;  // under the port lock: the port the last search kept

    SerialLink& port_;
    PortLister listPorts_;
    std::mutex portMutex_;
    mutable std::mutex namesMutex_;
    std::vector<std::string> portNames_;
    std::optional<PortFailure> openFailure_;
    std::atomic<bool> isConnected_{false};
    std::atomic<bool> inBootMode_{false};
    std::atomic<bool> pauseMonitor_{false};
    std::atomic<uint8_t> currentCommand_;
};

}  // namespace odrik
