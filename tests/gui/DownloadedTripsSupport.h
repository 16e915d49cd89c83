#pragma once
#include <string>
#include <vector>

#include "LoggerSimProcess.h"
#include "core/device/DeviceLink.h"
#include "support/TestProgram.h"

namespace odrik::test {

// A program with the shipped catalogue beside odrik-logger-sim serving trips (`simOptions`, such
// as {"--trips", "8", "--seed", "7"}).
struct DownloadedProgram {
    explicit DownloadedProgram(const std::vector<std::string>& simOptions);

    // Connects `link` to the simulator and stores every trip of the logger as the van's, through
    // the program's own download. False when any step failed.
    bool Download(DeviceLink& link);

    TempDir simFolder;
    LoggerSimProcess sim;
    TestProgram program;
};

}  // namespace odrik::test
