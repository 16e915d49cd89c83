/*
 * Sets up the demo run's home folder and keeps the simulated logger running as a child process.
 * Start first deletes the planned home and resolves it again. It then runs each seed step to
 * completion, one at a time, and writes the simulator's link into the home's Odrik.ini as its only
 * port. Last, it launches the simulator, which keeps running after Start returns. The destructor
 * ends it with SIGTERM, then with a kill if it does not exit in time.
 */
#include "gui/app/DemoLogger.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "core/app/IniFile.h"
#include "core/app/Messages.h"
#include "gui/widgets/QtText.h"
#include "viewmodels/app/DemoPlan.h"
#include "viewmodels/app/FilterBar.h"

namespace odrik::gui {

namespace {

constexpr int kMsgDemoStepFailed = 2401;
// A seed step gets up to a minute; one still running then is killed and reported as failed.
constexpr int kStepTimeoutMs = 60000;

// words[0] is the program, so only the rest become arguments: {"a", "b", "c"} gives ("b", "c").
QStringList Arguments(const std::vector<std::string>& words) {
    QStringList arguments;
    for (size_t i = 1; i < words.size(); ++i) arguments << ToQt(words[i]);
    return arguments;
}

// Joins with single spaces for the error text: {"a", "b"} gives "a b", and an empty list gives "".
std::string CommandLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

// Succeeds only on a normal exit with code 0. Otherwise `error` holds the command line and the
// merged output, plus QProcess's error text after a timeout. `words` must not be empty.
bool RunStep(const std::vector<std::string>& words, std::string& error) {
    QProcess step;
    step.setProcessChannelMode(QProcess::MergedChannels);
    step.start(ToQt(words[0]), Arguments(words));
    const bool finished = step.waitForFinished(kStepTimeoutMs);
    if (finished && step.exitStatus() == QProcess::NormalExit && step.exitCode() == 0) return true;
    if (!finished) step.kill();
    error = MsgWith(kMsgDemoStepFailed, {CommandLine(words), FromQt(QString::fromUtf8(step.readAll()).trimmed() +
                                                                    (finished ? QString() : step.errorString()))});
    return false;
}

}  // namespace

DemoLogger::~DemoLogger() {
    if (logger_.state() == QProcess::NotRunning) return;
    logger_.terminate();  // the simulator removes its link on SIGTERM
    // Allows three seconds after SIGTERM, then kills and waits one second more.
    if (!logger_.waitForFinished(3000)) {
        logger_.kill();
        logger_.waitForFinished(1000);
    }
}

std::optional<HomeFolder> DemoLogger::Start(std::string& error) {
    const vm::DemoPlan plan = vm::MakeDemoPlan(ExecutableDirectory(), vm::DemoHomeDirectory(), vm::TodayDateF());
    std::error_code ec;
    // Removing a home that does not exist sets no error, so a first demo run goes on.
    std::filesystem::remove_all(plan.home, ec);
    if (ec) {
        error = plan.home + ": " + ec.message();
        return std::nullopt;
    }
    auto home = ResolveHomeFolder(plan.home, error);
    if (!home) return std::nullopt;
    for (const auto& step : plan.seedSteps) {
        if (!RunStep(step, error)) return std::nullopt;
    }
    // This home searches the simulator's link only: a real logger plugged in meanwhile is not touched.
    if (!IniFile(home->ConfigPath()).WriteText("Device", "Ports", plan.loggerLink)) {
        error = home->ConfigPath();
        return std::nullopt;
    }
    // The modifier runs in the child before exec. If the window died before the death signal was
    // set, the child's parent id no longer matches.
    const pid_t parent = ::getpid();
    logger_.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1);  // the window went before the line above
    });
    // The simulator's output is discarded.
    logger_.setStandardOutputFile(QProcess::nullDevice());
    logger_.start(ToQt(plan.logger[0]), Arguments(plan.logger));
    if (!logger_.waitForStarted()) {
        error = MsgWith(kMsgDemoStepFailed, {CommandLine(plan.logger), FromQt(logger_.errorString())});
        return std::nullopt;
    }
    return home;
}

}  // namespace odrik::gui
