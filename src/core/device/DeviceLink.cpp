/*
 * Owns the connection to the logger: it finds the port the logger is on, remembers per port
 * whether it answered as boot loader or application, and serialises use of the port. FindDevice
 * walks the listed ports from last to first, and TryPort opens each one and probes it in its
 * remembered mode first. ProbeConnected rechecks an open port the same way. Searches and probes
 * take a PortLock as proof that the caller holds portMutex_, while Exchange holds the lock for one
 * request. Port names and the last open failure sit under namesMutex_, so readers need not wait
 * for the port.
 */
#include "core/device/DeviceLink.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/device/CommandBuilders.h"
#include "core/device/LinkReading.h"
#include "core/device/PortHolders.h"

namespace odrik {

DeviceLink::DeviceLink(SerialLink& port, PortLister listPorts)
    : port_(port), listPorts_(std::move(listPorts)), currentCommand_(kIdleCommand) {}

DeviceLink::PortLock DeviceLink::LockPort() { return PortLock(std::unique_lock(portMutex_)); }

// nullopt when an exchange or a search holds the port.
std::optional<DeviceLink::PortLock> DeviceLink::TryLockPort() {
    std::unique_lock lock(portMutex_, std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    return PortLock(std::move(lock));
}

// The lock is taken in the initialiser list, before the body runs, so currentCommand_ is written
// only by the port's holder.
DeviceLink::Exchange::Exchange(DeviceLink& link, uint8_t command) : link_(link), lock_(link.LockPort()) {
    link_.currentCommand_ = command;
}

// The body runs before lock_ is destroyed, so the command returns to idle while the port is still
// held.
DeviceLink::Exchange::~Exchange() { link_.currentCommand_ = kIdleCommand; }

// The unnamed PortLock only proves that the caller holds the port.
bool DeviceLink::ProbeBootLoader(const PortLock&, const std::stop_token& stop) {
    DeviceFrame frame;
    BuildGetBootVersions(frame);
    if (!SendFrame(port_, frame).ok()) return false;
    return CheckBootReply(ReceiveBootReply(port_, kProbeWindow, kBootReplyHeaderSize, stop), boot::kGetBootVersions);
}

bool DeviceLink::ProbeApplication(const PortLock&, const std::stop_token& stop) {
    DeviceFrame frame;
    BuildGetHardwareVersion(frame);
    if (!SendFrame(port_, frame).ok()) return false;
    // Any valid reply frame counts as the application answering.
    DeviceFrame reply = ReceiveReplyFrame(port_, kApplicationProbeWindow, stop);
    return CheckReplyFrame(reply);
}

bool DeviceLink::TryPort(const PortLock& lock, const std::string& portName, const std::stop_token& stop) {
    // Closes whatever was open, the connected port included.
    port_.Close();
    const DeviceStatus opened = port_.Open(portName, kDeviceBaudRate);
    if (!opened.ok()) {
        // namesMutex_ guards openFailure_ because openFailure() reads it from other threads.
        std::lock_guard guard(namesMutex_);
        openFailure_ = PortFailure{portName, opened};
        return false;
    }
    const auto remembered = bootModes_.find(portName);
    // Unknown ports try the boot loader first. A port remembered as application probes the
    // application first, then the boot loader.
    const bool bootFirst = remembered == bootModes_.end() || remembered->second;
    for (const bool boot : {bootFirst, !bootFirst}) {
        if (boot ? ProbeBootLoader(lock, stop) : ProbeApplication(lock, stop)) {
            inBootMode_ = boot;
            connectedPort_ = portName;
            RememberMode(portName, boot);
            return true;
        }
        // A stop request skips the second probe.
        if (stop.stop_requested()) break;
    }
    // A port that answers neither probe is no logger: it is not kept, so that the device behind it
    // stays free for its own programs, and it is left alone for a while.
    port_.Close();
    // The time and node identity let LeaveAlone notice a replug before the quiet period ends.
    quietPorts_[portName] = {port_.Now(), DeviceNodeIdentity(portName)};
    return false;
}

void DeviceLink::KeepPortModesIn(std::string path) {
    auto lock = LockPort();
    modesPath_ = std::move(path);
    std::ifstream in(modesPath_);
    std::string mode;
    std::string portName;
    // Each line is a mode word and then the rest of the line as the name, spaces allowed. Unknown
    // modes are skipped, and a later line for the same port wins.
    while (in >> mode && std::getline(in >> std::ws, portName)) {
        if (mode == "boot" || mode == "application") bootModes_[portName] = mode == "boot";
    }
}

void DeviceLink::RememberMode(const std::string& portName, bool bootMode) {
    // connectedPort_ is empty before any connection; nothing is stored for it.
    if (portName.empty()) return;
    const auto known = bootModes_.find(portName);
    // An unchanged mode writes no file.
    if (known != bootModes_.end() && known->second == bootMode) return;
    bootModes_[portName] = bootMode;
    if (modesPath_.empty()) return;
    // Written whole beside the file and moved over it, so that two programs at once leave one
    // whole file or the other.
    const std::string partial = modesPath_ + "." + std::to_string(::getpid());
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(modesPath_).parent_path(), ec);
    std::ofstream out(partial, std::ios::trunc);
    for (const auto& [name, boot] : bootModes_) out << (boot ? "boot " : "application ") << name << '\n';
    out.close();
    if (out) std::filesystem::rename(partial, modesPath_, ec);
    if (!out || ec) std::filesystem::remove(partial, ec);
}

bool DeviceLink::LeaveAlone(const std::string& portName) {
    const auto quiet = quietPorts_.find(portName);
    if (quiet != quietPorts_.end()) {
        const bool pluggedAgain = DeviceNodeIdentity(portName) != quiet->second.node;
        // A port whose node is unchanged is skipped until kQuietPortRetry has passed since it
        // failed its probes.
        if (!pluggedAgain && port_.Now() - quiet->second.since < kQuietPortRetry) return true;
        quietPorts_.erase(quiet);
    }
    return PortHeldElsewhere(portName);
}

bool DeviceLink::FindDevice(const PortLock& lock, const std::stop_token& stop) {
    // Without a lister the list is empty and nothing is found.
    std::vector<std::string> names = listPorts_ ? listPorts_() : std::vector<std::string>{};
    {
        std::lock_guard guard(namesMutex_);
        // Published before probing, so the names can be read while the search runs.
        portNames_ = names;
        openFailure_.reset();
    }
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (stop.stop_requested()) return false;
        if (LeaveAlone(*name)) continue;
        if (TryPort(lock, *name, stop)) {
            isConnected_ = true;
            return true;
        }
    }
    return false;
}

bool DeviceLink::ConnectTo(const PortLock& lock, const std::string& portName, const std::stop_token& stop) {
    {
        std::lock_guard guard(namesMutex_);
        openFailure_.reset();
    }
    // Unlike FindDevice, this skips LeaveAlone, so a quiet or busy port is still tried.
    const bool found = TryPort(lock, portName, stop);
    if (found) isConnected_ = true;
    return found;
}

bool DeviceLink::ProbeConnected(const PortLock& lock, const std::stop_token& stop) {
    const bool bootFirst = inBootMode_;
    // The current mode is tried first. Finding the other mode flips inBootMode_ and stores it for
    // the port.
    if (bootFirst ? ProbeBootLoader(lock, stop) : ProbeApplication(lock, stop)) return true;
    if (bootFirst ? ProbeApplication(lock, stop) : ProbeBootLoader(lock, stop)) {
        inBootMode_ = !bootFirst;
        RememberMode(connectedPort_, !bootFirst);
        return true;
    }
    return false;
}

std::vector<std::string> DeviceLink::portNames() const {
    std::lock_guard guard(namesMutex_);
    return portNames_;
}

std::optional<PortFailure> DeviceLink::openFailure() const {
    std::lock_guard guard(namesMutex_);
    return openFailure_;
}

}  // namespace odrik
