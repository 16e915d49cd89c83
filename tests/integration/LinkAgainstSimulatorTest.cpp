// The program's device link in this process against odrik-logger-sim: clearing the memory within
// its minute, a logger that falls silent or is unplugged during a download, and the presence
// monitor noticing the unplugging. The minute-long windows run on a port whose clock goes faster
// than the wall clock, so that they cost seconds while every byte still crosses a real terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "LoggerSimProcess.h"
#include "SimulatorPort.h"
#include "core/device/CSerialPort.h"
#include "core/device/ClearMemory.h"
#include "core/device/DeviceFrame.h"
#include "core/device/DeviceLink.h"
#include "core/device/PresenceMonitor.h"
#include "core/session/DownloadSession.h"
#include "core/session/ProgramContext.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

using namespace std::chrono_literals;

// The connection states a presence monitor showed, from its thread.
class ShownStates {
public:
    void Show(bool connected) {
        {
            std::lock_guard guard(lock_);
            last_ = connected;
        }
        changed_.notify_all();
    }
    // True once the state shown last is `connected`, within `limit`.
    bool WaitFor(bool connected, std::chrono::seconds limit) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, limit, [&] { return last_ == connected; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::optional<bool> last_;
};

constexpr int kFastFactor = 10;

class LinkAgainstSimulatorTest : public testing::Test {
protected:
    // Starts the logger and connects to it on its link, at the wall clock's pace.
    void Plug(const std::vector<std::string>& options) {
        logger.emplace(folder.path(), options);
        ASSERT_TRUE(logger->Ready());
        auto lock = link.LockPort();
        ASSERT_TRUE(link.ConnectTo(lock, logger->Link()));
    }

    std::chrono::milliseconds LinkTimeSince(SerialLink::Clock::time_point start) const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(port.Now() - start);
    }

    TempDir folder;
    std::optional<LoggerSimProcess> logger;
    FastClockPort port;
    DeviceLink link{port, [this] { return std::vector<std::string>{logger ? logger->Link() : ""}; }};
    LockedReporter reporter;
};

TEST_F(LinkAgainstSimulatorTest, ClearMemoryWaitsItsMinuteForTheLoggerAndNoLonger) {
    struct Case {
        const char* loggerOption;
        std::string delay;
        ClearMemoryOutcome outcome;
        std::string message;
        std::chrono::milliseconds atLeast;
        std::chrono::milliseconds below;
    };
    // 4500 ms of wall clock are 45 s on the port's clock. The logger counts whole milliseconds, so its answer may
    // come a fraction of one early: waiting at least 44 s still proves the late answer was waited for.
    const Case cases[] = {
        {"--clear-delay", "4500", ClearMemoryOutcome::kCleared, "Memory Cleared!", 44s, 60s},
        {"--clear-never", "", ClearMemoryOutcome::kFailed, "Failed to clear! (no answer within 60 s)", 60s, 65s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loggerOption);
        TempDir caseFolder;
        std::vector<std::string> options = {c.loggerOption};
        if (!c.delay.empty()) options.push_back(c.delay);
        LoggerSimProcess caseLogger(caseFolder.path(), options);
        ASSERT_TRUE(caseLogger.Ready());
        port.SetFactor(1);
        {
            auto lock = link.LockPort();
            ASSERT_TRUE(link.ConnectTo(lock, caseLogger.Link()));
        }
        LockedReporter caseReporter;
        port.SetFactor(kFastFactor);
        const auto start = port.Now();
        EXPECT_EQ(ClearMemory(link, caseReporter), c.outcome);
        const auto took = LinkTimeSince(start);
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.below);
        EXPECT_EQ(caseReporter.Said(), std::vector<std::string>{c.message});
        EXPECT_EQ(link.currentCommand(), kIdleCommand);
    }
}

class SessionAgainstSimulatorTest : public LinkAgainstSimulatorTest {
protected:
    void SetUp() override {
        std::string error;
        auto resolved = ResolveHomeFolder(home.path(), error);
        ASSERT_TRUE(resolved) << error;
        program = std::make_unique<ProgramContext>(*resolved, reporter);
        program->Start();
        ASSERT_FALSE(program->pids().empty());
        session = std::make_unique<DownloadSession>(
            DownloadServices{program->database(), program->pids(), program->settings(), reporter});
    }

    TempDir home;
    std::unique_ptr<ProgramContext> program;
    std::unique_ptr<DownloadSession> session;
};

TEST_F(SessionAgainstSimulatorTest, LoggerThatFallsSilentEndsTheDownloadAfterTenSeconds) {
    Plug({"--trips", "5", "--seed", "3", "--silence-after", "100000"});
    ASSERT_TRUE(session->Download(link));
    port.SetFactor(kFastFactor);
    const auto start = port.Now();
    session->WaitUntilSettled();

    EXPECT_EQ(session->LastRead().end, SectorReadEnd::kStoppedSending);
    EXPECT_GE(LinkTimeSince(start), 10s);
    EXPECT_EQ(session->StatusLine().rfind("Trip Num=", 0), 0u);
    ASSERT_FALSE(reporter.Said().empty());
    EXPECT_EQ(reporter.Said()[0], "The device stopped sending. The download is incomplete.");
}

TEST_F(SessionAgainstSimulatorTest, UnpluggingEndsTheDownloadAndThePresenceMonitorSeesTheLoggerGone) {
    logger.emplace(folder.path(), std::vector<std::string>{"--trips", "5", "--seed", "3", "--pace"});
    ASSERT_TRUE(logger->Ready());
    ShownStates states;
    PresenceMonitor monitor(link, [&states](bool connected) { states.Show(connected); });
    monitor.Start();
    ASSERT_TRUE(states.WaitFor(true, 30s)) << "the monitor did not find the logger";

    // At the line rate the first sector alone takes seconds: the logger goes in the middle of it.
    ASSERT_TRUE(session->Download(link));
    logger->Signal(SIGUSR1);
    const auto unplugged = std::chrono::steady_clock::now();
    session->WaitUntilSettled();
    EXPECT_LT(std::chrono::steady_clock::now() - unplugged, 5s);
    EXPECT_EQ(session->LastRead().end, SectorReadEnd::kStoppedSending);
    EXPECT_EQ(reporter.Said().at(0), "The device stopped sending. The download is incomplete.");
    EXPECT_TRUE(session->Records().empty());  // no trip had ended yet

    EXPECT_TRUE(states.WaitFor(false, 10s)) << "the monitor did not notice the logger gone";
    EXPECT_FALSE(link.isConnected());
    monitor.Stop();
}

}  // namespace
}  // namespace odrik::test
