#pragma once
#include <string>

namespace odrik {

// The main window's title with the connection state: the base title, "  --- " and message 217
// "Device Connected" or 193 "Device Disconnected" ("Device connected!" / "Device disconnected!"
// when the message table lacks them).
std::string ConnectionTitle(const std::string& baseTitle, bool connected);

}  // namespace odrik
