// download: brings the logger's trips into the trip database, as the download dialog does: finds the
// logger (or takes --port), reads its sectors while decoding them, lists the trips, names the vehicle
// and driver of each and stores them. Trips stored before are listed as "Exist" and only renamed.
// Progress goes to stderr. A download that ends incomplete (the logger unplugged or silent, sectors
// skipped after a failed page) still stores the whole trips it brought, and the exit status says
// that it failed.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/DeviceSession.h"
#include "cli/TripListing.h"
#include "core/app/Messages.h"
#include "core/session/DownloadSession.h"

namespace odrik::cli {
namespace {

std::string DownloadUsage() {
    return HelpEntry(std::string("download [--port PATH] [--raw FILE.dat] ") + kTripRunOptionsUsage +
                         "\n                             ",
                     msg::kHelpDownload);
}

// "Downloading... 40%" and "Saving... 100%" on stderr: updated in place on a terminal, otherwise a
// line every ten percent. Called from the session's workers.
class StderrProgress final : public DownloadObserver {
public:
    void OnStateChanged(SessionState state) override {
        std::lock_guard guard(lock_);
        EndLine();
        label_ = state == SessionState::Running  ? Msg(msg::kDownloading)
                 : state == SessionState::Saving ? Msg(msg::kSaving)
                                                 : std::string();
        shown_ = -1;
    }

    void OnProgress(int position, int range) override {
        std::lock_guard guard(lock_);
        if (label_.empty() || range <= 0) return;
        const int percent = std::clamp(static_cast<int>(100LL * position / range), 0, 100);
        const int shown = onTerminal_ ? percent : percent / 10 * 10;
        if (shown == shown_) return;
        shown_ = shown;
        std::fprintf(stderr, onTerminal_ ? "\r%s... %d%%" : "%s... %d%%\n", label_.c_str(), shown);
        midLine_ = onTerminal_;
    }

    ~StderrProgress() override { EndLine(); }

private:
    void EndLine() {
        if (midLine_) std::fputc('\n', stderr);
        midLine_ = false;
    }

    std::mutex lock_;
    const bool onTerminal_ = isatty(STDERR_FILENO) != 0;
    std::string label_;  // empty while neither downloading nor saving
    int shown_ = -1;
    bool midLine_ = false;
};

int RunDownload(CliContext& context, CliArgs& args) {
    std::string portPath, rawPath;
    args.TakeOption("--port", portPath);
    args.TakeOption("--raw", rawPath);
    const TripRunOptions options = TakeTripRunOptions(args);
    if (!ExpectWords(args, 0, DownloadUsage())) return kExitUsage;

    ProgramContext& program = context.program();
    if (!ReadyForTrips(program)) return kExitFailed;
    DeviceSession device(context.home(), context.TracePath());
    const DeviceSession::Connection connection = device.Connect(portPath);
    if (connection == DeviceSession::Connection::Busy) return kExitFailed;
    if (connection == DeviceSession::Connection::NotFound) {
        Say("odrik-cli download: ", msg::kNoLoggerOn, {portPath.empty() ? Msg(msg::kPortsSearched) : portPath});
    }
    StderrProgress progress;
    DownloadSession session({program.database(), program.pids(), program.settings(), context.reporter()}, &progress);
    // The checks before the run report their own failures ("Device Disconnected", ...).
    if (!session.Download(device.link(), rawPath)) return kExitFailed;
    const int status = NameListAndStore(program, session, options);
    // The whole trips of an incomplete download are stored all the same; the reader said what is
    // missing. So are they when the raw copy could not be written, or trips could not be read.
    const SectorReadResult read = session.LastRead();
    return read.Complete() && !read.rawCopyFailed && session.RefusedTrips() == 0 ? status : kExitFailed;
}

const bool registered = RegisterCommand({"download", DownloadUsage, RunDownload});

}  // namespace
}  // namespace odrik::cli
