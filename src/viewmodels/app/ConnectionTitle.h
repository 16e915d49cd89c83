#pragma once
#include <string>

namespace odrik {

// The main window's title with the connection state: the base title, "  --- " and message 217
// "Device Connected" or 193 "Device Disconnected" ("Device connected!" / "Device disconnected!"
// when the message table lacks them).
std::string ConnectionTitle(const std::string& baseTitle, bool connected);

// The title after the logger's HID interface came or went: " --- Device connected!" on arrival; on
// removal the disconnected state as above.
std::string HidConnectionTitle(const std::string& baseTitle, bool present);

}  // namespace odrik
