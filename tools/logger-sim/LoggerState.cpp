/*
 * Factory settings differ from a default-built LoggerSettings only in the logged PID list from
 * DefaultLoggedPids; a reset copies the kept identity fields onto a fresh factory set and assigns
 * it whole.
 */
#include "LoggerState.h"

#include "SimPids.h"

namespace odrik::sim {

LoggerSettings FactorySettings() {
    LoggerSettings settings;
    settings.loggedPids = DefaultLoggedPids();
    return settings;
}

void ApplyFactoryReset(LoggerSettings& settings) {
    LoggerSettings reset = FactorySettings();
    reset.serialNumber = settings.serialNumber;
    reset.hardware = settings.hardware;
    reset.software = settings.software;
    reset.bootLoader = settings.bootLoader;
    reset.clockOffsetSeconds = settings.clockOffsetSeconds;
    reset.capacitySectors = settings.capacitySectors;
    settings = reset;
}

}  // namespace odrik::sim
