#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/TestServer.h"

namespace odrik::test {

// odrik-logger-sim serving a link, as a user starts it: `LoggerSimProcess sim(folder, {"--trips",
// "4"})` puts the link at folder/port and the state in folder/state. Ready() waits for its "ready"
// line. It is stopped (SIGTERM, so that it removes its link) when the object goes.
class LoggerSimProcess {
public:
    LoggerSimProcess(const std::string& folder, const std::vector<std::string>& options);
    ~LoggerSimProcess();
    LoggerSimProcess(const LoggerSimProcess&) = delete;
    LoggerSimProcess& operator=(const LoggerSimProcess&) = delete;

    // True once the simulator said "ready"; generous, for a loaded machine.
    bool Ready(int timeoutMs = 60000);
    const std::string& Link() const { return link_; }
    std::string FlashFile() const { return state_ + "/flash.dat"; }
    // The last firmware image its boot loader received whole.
    std::string FirmwareFile() const { return state_ + "/firmware.bin"; }

    // SIGUSR1 unplugs the logger, SIGUSR2 plugs it in again.
    void Signal(int signal) const;

private:
    std::string link_;
    std::string state_;
    pid_t pid_ = -1;
    int output_ = -1;
};

// An Odrik.ini in `home` that names `link` as a port to search.
void WritePortsSetting(const std::string& home, const std::string& link);

// The rows of a query on an SQLite database file, each row's columns joined by '|' (NULL as "NULL");
// QueryRows of TestServer.h on either engine.
std::vector<std::string> QueryRows(const std::string& databasePath, const std::string& sql);

}  // namespace odrik::test
