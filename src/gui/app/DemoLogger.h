#pragma once
#include <QProcess>
#include <optional>
#include <string>

#include "core/app/HomeFolder.h"

namespace odrik::gui {

// `odrik --demo`: makes the demo's home afresh, fills it with trips and starts the simulated logger
// as this process's child. The logger ends with this object, and with the process when it is killed
// (the kernel sends it SIGTERM when its parent goes).
class DemoLogger {
public:
    DemoLogger() = default;
    ~DemoLogger();
    DemoLogger(const DemoLogger&) = delete;
    DemoLogger& operator=(const DemoLogger&) = delete;

    // The demo's home, ready, with the logger running on a link that its Odrik.ini names as the one
    // port; nothing and `error` saying why when a step failed.
    std::optional<HomeFolder> Start(std::string& error);

private:
    QProcess logger_;
};

}  // namespace odrik::gui
