#pragma once
#include <string>

namespace odrik {

// What the device search needs to know of a port beyond answering probes.

// Which device node the path leads to now (inode and change time of its target); empty when there
// is none. A device plugged in again gets a new node, so a change means a new device.
std::string DeviceNodeIdentity(const std::string& path);

// True when another process has the port open (as far as /proc shows this user): probing it then
// would write into another program's conversation with its device. Never for a pseudo-terminal.
[[nodiscard]] bool PortHeldElsewhere(const std::string& path);

}  // namespace odrik
