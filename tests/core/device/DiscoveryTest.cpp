#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "FakeSerialLink.h"
#include "TestFrames.h"
#include "core/app/IniFile.h"
#include "core/device/DeviceExchanges.h"
#include "core/device/PortHolders.h"
#include "core/device/PresenceMonitor.h"
#include "core/device/SerialPortList.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

using std::chrono::milliseconds;
using Ports = std::vector<std::string>;

// Answers as a logger would: its boot loader or its application, whichever runs.
struct FakeLogger {
    bool inBootLoader = false;
    bool present = true;

    FakeSerialLink::Responder Responder() {
        return [this](FakeSerialLink& link, std::span<const uint8_t> written) {
            if (!present) return;
            const std::vector<uint8_t> request(written.begin(), written.end());
            if (inBootLoader && request == Bytes("55 AA 82 00 00 7D 03")) link.Deliver(Bytes("AA 55 82 01 00 02 00"));
            if (!inBootLoader && request == Bytes("5A 02 0C 68")) link.Deliver(ReplyFrame(0x4C, {1, 2}));
        };
    }
};

class DiscoveryTest : public ::testing::Test {
protected:
    FakeSerialLink port;
    Ports listed;
    DeviceLink link{port, [this] { return listed; }};
    FakeLogger logger;
};

TEST_F(DiscoveryTest, PortsAreTriedFromTheLastListedToTheFirst) {
    listed = {"COM1", "COM3", "COM7"};
    port.AddPort("COM1");
    port.AddPort("COM7");
    auto lock = link.LockPort();
    EXPECT_FALSE(link.FindDevice(lock));
    EXPECT_EQ(port.Opened(), (Ports{"COM7", "COM3", "COM1"}));
    EXPECT_FALSE(link.isConnected());
    // A port that answered neither probe is not kept open.
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(link.portNames(), listed);
}

// The search does not probe the machine's other serial devices every round: a port that answered
// neither probe is tried again after 30 s (or at once when its device node is new: plugged again).
TEST_F(DiscoveryTest, PortThatAnsweredNeitherProbeIsLeftAloneForThirtySeconds) {
    TempDir dir;
    const std::string node = dir.File("ttyUSB0");
    WriteFile(node, "");
    listed = {node};
    port.AddPort(node);
    auto lock = link.LockPort();
    EXPECT_FALSE(link.FindDevice(lock));
    EXPECT_EQ(port.Writes().size(), 2u);  // both probes
    port.Advance(std::chrono::seconds(20));
    EXPECT_FALSE(link.FindDevice(lock));
    EXPECT_EQ(port.Writes().size(), 2u) << "probed again within 30 s";
    port.Advance(std::chrono::seconds(15));
    EXPECT_FALSE(link.FindDevice(lock));
    EXPECT_EQ(port.Writes().size(), 4u);

    // Plugged in again: a new device node, tried at once.
    std::filesystem::remove(node);
    WriteFile(dir.File("other"), "");  // so that the new node does not take the old inode
    WriteFile(node, "");
    EXPECT_FALSE(link.FindDevice(lock));
    EXPECT_EQ(port.Writes().size(), 6u);
}

TEST(PortHoldersTest, APortAnotherProcessHasOpenIsHeldElsewhere) {
    TempDir dir;
    const std::string node = dir.File("ttyUSB0");
    WriteFile(node, "");
    EXPECT_FALSE(PortHeldElsewhere(node));
    FILE* mine = std::fopen(node.c_str(), "r");  // this process's own descriptor does not count
    EXPECT_FALSE(PortHeldElsewhere(node));
    std::fclose(mine);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const int fd = ::open(node.c_str(), O_RDONLY);
        ::execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(fd < 0 ? 2 : 3);
    }
    bool held = false;
    for (int i = 0; i < 100 && !held; ++i) {
        held = PortHeldElsewhere(node);
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(held);
    ::kill(other, SIGTERM);
    ::waitpid(other, nullptr, 0);
}

TEST_F(DiscoveryTest, BootLoaderOnTheSecondPortTriedConnectsInBootMode) {
    listed = {"/dev/ttyACM0", "/dev/ttyACM1", "/tmp/sim-link"};
    port.AddPort("/dev/ttyACM0");
    port.AddPort("/dev/ttyACM1", logger.Responder());
    port.AddPort("/tmp/sim-link");
    logger.inBootLoader = true;
    auto lock = link.LockPort();
    EXPECT_TRUE(link.FindDevice(lock));
    EXPECT_EQ(port.Opened(), (Ports{"/tmp/sim-link", "/dev/ttyACM1"}));
    EXPECT_TRUE(link.isConnected());
    EXPECT_TRUE(link.inBootMode());
    EXPECT_EQ(port.PortName(), "/dev/ttyACM1");
}

TEST_F(DiscoveryTest, NoPortsListedFailsAtOnce) {
    auto lock = link.LockPort();
    EXPECT_FALSE(link.FindDevice(lock));
    EXPECT_TRUE(port.Writes().empty());
    EXPECT_EQ(port.Elapsed(), milliseconds(0));
}

TEST_F(DiscoveryTest, ApplicationFoundByItsProbeIsInUserMode) {
    port.AddPort("/dev/ttyUSB0", logger.Responder());
    auto lock = link.LockPort();
    EXPECT_TRUE(link.ConnectTo(lock, "/dev/ttyUSB0"));
    EXPECT_FALSE(link.inBootMode());
    // The boot probe went first and was not answered.
    EXPECT_EQ(port.Writes(), (std::vector<std::vector<uint8_t>>{Bytes("55 AA 82 00 00 7D 03"), Bytes("5A 02 0C 68")}));
}

// The port is probed first in the mode it last answered in, by this link or (through the file) by
// an earlier program, so a logger in its application costs no boot loader window; a logger that
// went back to its boot loader is still found by the other probe.
TEST_F(DiscoveryTest, SearchProbesTheModeThePortLastAnsweredInFirst) {
    TempDir dir;
    const std::string modes = dir.File("tmp/port-modes");
    const std::vector<uint8_t> bootProbe = Bytes("55 AA 82 00 00 7D 03");
    const std::vector<uint8_t> applicationProbe = Bytes("5A 02 0C 68");
    listed = {"/dev/ttyACM0"};
    port.AddPort("/dev/ttyACM0", logger.Responder());
    link.KeepPortModesIn(modes);
    {
        auto lock = link.LockPort();
        ASSERT_TRUE(link.FindDevice(lock));
    }
    EXPECT_EQ(port.Writes(), (std::vector<std::vector<uint8_t>>{bootProbe, applicationProbe}));
    EXPECT_EQ(ReadFile(modes), "application /dev/ttyACM0\n");

    // A later program with the same file.
    FakeSerialLink laterPort;
    laterPort.AddPort("/dev/ttyACM0", logger.Responder());
    DeviceLink later(laterPort, [this] { return listed; });
    later.KeepPortModesIn(modes);
    {
        auto lock = later.LockPort();
        ASSERT_TRUE(later.FindDevice(lock));
    }
    EXPECT_EQ(laterPort.Writes(), (std::vector<std::vector<uint8_t>>{applicationProbe}));
    EXPECT_EQ(laterPort.Elapsed(), milliseconds(0));
    EXPECT_FALSE(later.inBootMode());

    // Plugged in again, in its boot loader: found all the same, and remembered so.
    logger.inBootLoader = true;
    laterPort.ClearWrites();
    {
        auto lock = later.LockPort();
        ASSERT_TRUE(later.FindDevice(lock));
    }
    EXPECT_EQ(laterPort.Writes(), (std::vector<std::vector<uint8_t>>{applicationProbe, bootProbe}));
    EXPECT_TRUE(later.inBootMode());
    EXPECT_EQ(ReadFile(modes), "boot /dev/ttyACM0\n");
}

TEST_F(DiscoveryTest, ProbeWhileConnectedFollowsTheModeTheDeviceAnswersIn) {
    port.AddPort("/dev/ttyACM0", logger.Responder());
    auto lock = link.LockPort();
    ASSERT_TRUE(link.ConnectTo(lock, "/dev/ttyACM0"));
    ASSERT_FALSE(link.inBootMode());

    port.ClearWrites();
    EXPECT_TRUE(link.ProbeConnected(lock));
    EXPECT_EQ(port.Writes().size(), 1u);  // the mode last seen answers first

    logger.inBootLoader = true;  // the device was reset into its boot loader
    EXPECT_TRUE(link.ProbeConnected(lock));
    EXPECT_TRUE(link.inBootMode());
    logger.inBootLoader = false;
    EXPECT_TRUE(link.ProbeConnected(lock));
    EXPECT_FALSE(link.inBootMode());

    logger.present = false;
    EXPECT_FALSE(link.ProbeConnected(lock));
}

TEST_F(DiscoveryTest, MonitorRoundFindsTheDeviceAndNoticesItsRemoval) {
    listed = {"/dev/ttyACM0"};
    port.AddPort("/dev/ttyACM0", logger.Responder());
    std::vector<bool> shown;
    PresenceMonitor monitor(link, [&](bool connected) { shown.push_back(connected); });
    const std::stop_token running;

    monitor.RunRound(running);
    EXPECT_TRUE(link.isConnected());
    monitor.RunRound(running);  // still there: nothing to show
    EXPECT_EQ(shown, std::vector<bool>{true});

    logger.present = false;
    monitor.RunRound(running);
    EXPECT_FALSE(link.isConnected());
    EXPECT_TRUE(link.inBootMode());  // a device plugged in again starts in its boot loader
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    monitor.RunRound(running);  // searching again shows nothing until found
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

TEST_F(DiscoveryTest, MonitorLeavesThePortAloneDuringAnExchangeAndWhilePaused) {
    listed = {"/dev/ttyACM0"};
    port.AddPort("/dev/ttyACM0", logger.Responder());
    PresenceMonitor monitor(link, {});
    monitor.RunRound({});
    ASSERT_TRUE(link.isConnected());
    logger.present = false;
    port.ClearWrites();
    {
        auto exchange = link.BeginExchange(0x02);
        std::thread([&] { monitor.RunRound({}); }).join();
    }
    link.SetPauseMonitor(true);
    monitor.RunRound({});
    EXPECT_TRUE(port.Writes().empty());
    EXPECT_TRUE(link.isConnected());

    link.SetPauseMonitor(false);
    monitor.RunRound({});
    EXPECT_FALSE(link.isConnected());
}

TEST_F(DiscoveryTest, MonitorThreadShowsTheStateAndStopsOnRequest) {
    listed = {"/dev/ttyACM0"};
    port.AddPort("/dev/ttyACM0", logger.Responder());
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> shown;
    PresenceMonitor monitor(link, [&](bool connected) {
        std::lock_guard lock(mutex);
        shown.push_back(connected);
        changed.notify_all();
    });
    monitor.Start();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return shown.size() >= 2; }));
        EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    }
    monitor.Stop();
    EXPECT_TRUE(link.isConnected());
}

// The state is shown after the monitor let the port go: an observer may take the port itself, and
// may stop the monitor from the monitor's own thread.
TEST(PresenceMonitorTest, ObserverMayTakeThePortAndStopTheMonitor) {
    // On the heap: a monitor that deadlocked is left behind, never destroyed under its waiting thread.
    struct Rig {
        FakeSerialLink port;
        FakeLogger logger;
        DeviceLink link{port, [] { return Ports{"/dev/ttyACM0"}; }};
        std::promise<bool> shown;
        std::optional<PresenceMonitor> monitor;
    };
    auto rig = std::make_unique<Rig>();
    Rig& r = *rig;
    r.port.AddPort("/dev/ttyACM0", r.logger.Responder());
    r.monitor.emplace(r.link, [&r](bool connected) {
        if (!connected) return;  // Start's first call, on this thread
        const bool found = [&r] {
            auto lock = r.link.LockPort();
            return r.link.isConnected();
        }();
        r.monitor->Stop();
        r.shown.set_value(found);
    });
    auto shown = r.shown.get_future();
    r.monitor->Start();
    if (shown.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        (void)rig.release();
        FAIL() << "the observer could not take the port";
    }
    EXPECT_TRUE(shown.get());
    r.monitor->Stop();  // waits for the thread the observer asked to end
}

TEST(SerialPortListTest, UsbSerialPortsComeFromTheTtyClassInNumberOrder) {
    TempDir sys;
    for (const char* name : {"ttyACM10", "ttyUSB0", "ttyACM2", "ttyS0", "ttyACMx", "tty1", "ttyUSB"}) {
        std::filesystem::create_directory(sys.File(name));
    }
    EXPECT_EQ(ListUsbSerialPorts(sys.path(), "/dev"), (Ports{"/dev/ttyACM2", "/dev/ttyACM10", "/dev/ttyUSB0"}));
    EXPECT_TRUE(ListUsbSerialPorts(sys.File("none")).empty());
}

TEST(SerialPortListTest, ConfiguredPortsAreListedLastSoTheyAreTriedFirst) {
    TempDir dir;
    WriteFile(dir.File("Odrik.ini"), "[Device]\nPorts= /tmp/sim-link , ,/dev/ttyACM0,\n");
    const Ports configured = ReadConfiguredPorts(IniFile(dir.File("Odrik.ini")));
    EXPECT_EQ(configured, (Ports{"/tmp/sim-link", "/dev/ttyACM0"}));
    EXPECT_EQ(EnumerateSerialPorts({"/dev/ttyACM0", "/dev/ttyUSB0"}, configured),
              (Ports{"/dev/ttyUSB0", "/tmp/sim-link", "/dev/ttyACM0"}));
    EXPECT_TRUE(ReadConfiguredPorts(IniFile(dir.File("missing.ini"))).empty());

    // A full list keeps the ports the user named.
    Ports many;
    for (int i = 0; i < 30; ++i) many.push_back("/dev/ttyACM" + std::to_string(i));
    const Ports listed = EnumerateSerialPorts(many, {"/tmp/sim-link"});
    ASSERT_EQ(listed.size(), kMaxListedPorts);
    EXPECT_EQ(listed.back(), "/tmp/sim-link");
}

}  // namespace
}  // namespace odrik::test
