// odrik-logger-sim: a simulated trip logger on a pseudo-terminal, and a trip-file writer.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "FileIo.h"
#include "LinkServer.h"
#include "LoggerEngine.h"
#include "RandomTrips.h"
#include "SimOptions.h"
#include "StateStore.h"

namespace {

using namespace odrik::sim;

// Usage errors exit with 2 so that callers can tell them from runtime failures.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Prints the message on stderr with the program prefix and returns the failure exit code, for use
// as `return Fail(...)`.
int Fail(const std::string& message) {
    std::cerr << "odrik-logger-sim: " << message << "\n";
    return kExitFailure;
}

// Copies only the options that trip generation uses. Every other RandomTripOptions field keeps its
// default.
RandomTripOptions TripOptions(const SimOptions& options) {
    RandomTripOptions tripOptions;
    tripOptions.pids = options.pids;
    tripOptions.days = options.days;
    tripOptions.lastStart = options.lastStart;
    return tripOptions;
}

// Places the generated trips into one flash image in generation order and writes it as a trip
// file. It never touches a state folder.
int WriteTrips(const SimOptions& options) {
    const std::vector<TripBuilder> trips = GenerateTrips(options.trips, options.seed, TripOptions(options));
    FlashImage flash;
    for (const TripBuilder& trip : trips) {
        flash.AddTrip(trip);
    }
    std::string error;
    if (!flash.WriteTripFile(options.tripFile, error)) {
        return Fail(error);
    }
    std::cout << "wrote " << trips.size() << " trips in " << flash.Sectors().size() << " sectors to "
              << options.tripFile << "\n";
    return 0;
}

// The offset that makes a new logger's clock show the computer's local time.
int64_t LocalTimeOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

// Loads the state folder, or creates it with a fresh logger's state and generated trips.
bool PrepareState(const SimOptions& options, const StateStore& store, LoggerState& state, std::string& error) {
    // An existing folder is loaded as is, and the command-line serial number, capacity and PIDs
    // apply only to a new one. Generated trips are used only when a new folder gets no flash
    // image.
    const bool exists = store.Exists();
    if (exists && !store.Load(state, error)) {
        return false;
    }
    if (!exists) {
        state.settings = FactorySettings();
        state.settings.serialNumber = options.serialNumber.value_or(state.settings.serialNumber);
        state.settings.capacitySectors = options.capacitySectors.value_or(state.settings.capacitySectors);
        state.settings.clockOffsetSeconds = LocalTimeOffset();
        if (!options.pids.empty()) {
            state.settings.loggedPids = options.pids;
        }
        if (options.flashImage.empty()) {
            state.sectors = GenerateFlash(options.trips, options.seed, TripOptions(options)).Sectors();
        }
    }
    // A flash image replaces the sectors even of a loaded state, so it also forces a save below.
    if (!options.flashImage.empty()) {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(options.flashImage, bytes, error)) {
            return false;
        }
        state.sectors = SplitTripFile(bytes);
    }
    // This check runs after every path, because the image or generated trips may exceed the
    // configured capacity.
    if (state.sectors.size() > state.settings.capacitySectors) {
        error = "the trips need " + std::to_string(state.sectors.size()) + " sectors, more than the " +
                std::to_string(state.settings.capacitySectors) + " of the logger";
        return false;
    }
    // Nothing is written when an existing state is loaded unchanged. Otherwise SaveAll writes
    // firmware, flash and settings.
    return (exists && options.flashImage.empty()) || store.SaveAll(state, error);
}

int Serve(const SimOptions& options) {
    StateStore store(options.stateFolder);
    LoggerState state;
    std::string error;
    if (!PrepareState(options, store, state, error)) {
        return Fail(error);
    }

    // Signals arrive through a descriptor, so the loop sees them between two requests.
    sigset_t signals;
    // These signals must be blocked before signalfd. Otherwise SIGTERM and SIGINT would still end
    // the process by default, and the SIGUSR signals would never reach the descriptor.
    sigemptyset(&signals);
    for (const int signal : {SIGTERM, SIGINT, SIGUSR1, SIGUSR2}) {
        sigaddset(&signals, signal);
    }
    // Writes to a peer that has closed then fail with an error instead of ending the process.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    const int signalFd = sigprocmask(SIG_BLOCK, &signals, nullptr) == 0 ? signalfd(-1, &signals, SFD_CLOEXEC) : -1;
    if (signalFd < 0) {
        return Fail("cannot receive signals");
    }

    LoggerEngine::Hooks hooks;
    // Saves only the part that changed. Any change other than Settings or Flash saves the
    // firmware. A failed save is reported but the simulator keeps running.
    hooks.stateChanged = [&](StateChange change) {
        std::string saveError;
        const bool saved = change == StateChange::Settings ? store.SaveSettings(state, saveError)
                           : change == StateChange::Flash  ? store.SaveFlash(state, saveError)
                                                           : store.SaveFirmware(state, saveError);
        if (!saved) {
            std::cerr << "odrik-logger-sim: the state was not saved: " << saveError << "\n";
        }
    };
    const auto startMode = options.startInBootLoader ? LoggerEngine::Mode::BootLoader : LoggerEngine::Mode::Application;
    LoggerEngine engine(state, options.faults, startMode, hooks);
    LinkServer server(engine, options.linkPath, options.pace);
    if (!server.Plug(error)) {
        ::close(signalFd);
        return Fail(error);
    }
    std::cout << "ready " << options.linkPath << std::endl;

    // When Serve returns true, one signalfd_siginfo is read from signalFd. A short or failed read,
    // or a signal not handled below, just continues the loop.
    for (;;) {
        if (!server.Serve(-1, signalFd)) {
            continue;
        }
        signalfd_siginfo info{};
        if (::read(signalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
            continue;
        }
        // SIGUSR1 unplugs the link. SIGUSR2 resets the engine and plugs it again, but only while
        // it is unplugged, and a failed plug is logged and waits for the next signal.
        if (info.ssi_signo == SIGUSR1) {
            server.Unplug();
        } else if (info.ssi_signo == SIGUSR2 && !server.Plugged()) {
            engine.Replug();
            if (!server.Plug(error)) {
                std::cerr << "odrik-logger-sim: " << error << "\n";
                continue;
            }
            std::cout << "ready " << options.linkPath << std::endl;
        } else if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) {
            break;
        }
    }
    server.Unplug();
    ::close(signalFd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    std::string error;
    // argv[0] is dropped, so the options see only the real arguments. A parse error prints the
    // usage text and exits with 2.
    if (!ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "odrik-logger-sim: " << error << "\n" << kSimUsage;
        return kExitUsage;
    }
    switch (options.action) {
        case SimOptions::Action::Help: std::cout << kSimUsage; return 0;
        case SimOptions::Action::Version: std::cout << "odrik-logger-sim " << ODRIK_VERSION << "\n"; return 0;
        case SimOptions::Action::WriteTrips: return WriteTrips(options);
        case SimOptions::Action::Serve: return Serve(options);
    }
    // Reached only for an action value outside the four handled cases.
    return 0;
}
