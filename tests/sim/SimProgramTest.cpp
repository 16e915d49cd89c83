/*
 * Runs the built odrik-logger-sim binary, found through ODRIK_BIN_DIR, as a child process and
 * talks to it over its link with a SerialClient. SimProcess spawns it with standard output on a
 * pipe, reads its "ready" lines, sends signals and collects the exit status. The fixture skips
 * every test when the variable is unset. The tests cover serving, unplugging and replugging by
 * signal, state kept across runs, loading a flash image, writing trip files and the exit codes of
 * failures.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SerialClient.h"
#include "SimTestSupport.h"
#include "TripFileWriter.h"

extern char** environ;

namespace odrik::sim {
namespace {

using Bytes = std::vector<uint8_t>;

std::string Program() {
    const char* folder = std::getenv("ODRIK_BIN_DIR");
    // An empty result means the variable is unset, which SetUp turns into a skip.
    return folder == nullptr ? std::string() : std::string(folder) + "/odrik-logger-sim";
}

bool IsLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// odrik-logger-sim as a test harness starts it: a child process whose standard output is read.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), Program());
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (std::string& argument : arguments) {
            // The pointers refer to the strings in arguments, which outlive the spawn call below.
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, standard output becomes the pipe's write end, and the read end is closed.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        // posix_spawn takes argv[0] as a path and does not search PATH.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        output_ = pipeFds[0];
    }

    ~SimProcess() {
        // A process still running is killed and reaped; Wait sets pid_ to -1, so a finished one is
        // left alone.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(output_);
    }

    // The next line of standard output, or "" after `timeoutMs` without one.
    std::string ReadLine(int timeoutMs = 20000) {
        std::string line;
        char c = 0;
        pollfd fd = {output_, POLLIN, 0};
        // Reads one byte at a time so nothing past the newline is taken. End of file, an error or
        // a poll timeout ends the line early, and the newline is not returned.
        while (::poll(&fd, 1, timeoutMs) > 0 && ::read(output_, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }

    void Signal(int signal) { ::kill(pid_, signal); }

    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // A child that was ended by a signal gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

class SimProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (Program().empty()) {
            GTEST_SKIP() << "ODRIK_BIN_DIR is not set";
        }
    }
    test::TempFolder folder;
};

TEST_F(SimProgramTest, ServesUntilTerminatedAndKeepsItsState) {
    const std::string link = folder.File("port");
    const std::string state = folder.File("state");
    {
        // --boot starts in the boot loader, and the same trips and seed give the same flash as
        // GenerateFlash(2, 5).
        SimProcess sim({"--link", link, "--state", state, "--trips", "2", "--seed", "5", "--boot"});
        // The link exists once the ready line has been printed.
        ASSERT_EQ(sim.ReadLine(), "ready " + link);
        ASSERT_TRUE(IsLink(link));
        test::SerialClient port(link);
        port.Write({0x55, 0xAA, 0x82, 0x00, 0x00, 0x7D, 0x03});
        EXPECT_EQ(port.Read(7), (Bytes{0xAA, 0x55, 0x82, 1, 0, 1, 2}));
        port.Write({0x55, 0xAA, 0x80, 0x00, 0x00, 0x7F, 0x03});
        // Boot command 0x80 switches to the application, so the next frames are application
        // commands.
        EXPECT_EQ(port.Read(3), (Bytes{0xAA, 0x55, 0x80}));
        port.Write({0x5A, 0x03, 0x12, 0x00, 0x6F});  // LED off: saved
        EXPECT_EQ(port.Read(4), (Bytes{0xA5, 0x02, 0x52, 0xF9}));
        port.Write({0x5A, 0x02, 0x00, 0x5C});
        const Bytes flashNum = port.Read(5);
        ASSERT_EQ(flashNum.size(), 5u);
        // The reported sector count matches the flash generated from the same trips and seed.
        EXPECT_EQ(flashNum[3], GenerateFlash(2, 5).Sectors().size());

        // Unplugged and plugged in again: the link goes and comes back, the boot loader runs.
        sim.Signal(SIGUSR1);
        // SIGUSR1 unplugs, and this waits up to 500 × 10 ms for the link to go.
        for (int i = 0; i < 500 && IsLink(link); ++i) {
            ::usleep(10000);
        }
        EXPECT_FALSE(IsLink(link));
        // SIGUSR2 plugs the port in again, which prints a new ready line.
        sim.Signal(SIGUSR2);
        ASSERT_EQ(sim.ReadLine(), "ready " + link);
        test::SerialClient again(link);
        again.Write({0x55, 0xAA, 0x82, 0x00, 0x00, 0x7D, 0x03});
        // Only the three-byte header is read, which shows the boot loader runs again after the
        // replug.
        EXPECT_EQ(again.Read(3), (Bytes{0xAA, 0x55, 0x82}));

        sim.Signal(SIGTERM);
        EXPECT_EQ(sim.Wait(), 0);
        // A terminated program removes its link.
        EXPECT_FALSE(IsLink(link));
    }
    // A second start keeps the state: the flash and the LED setting.
    SimProcess sim({"--link", link, "--state", state, "--trips", "9"});
    // --trips 9 is given, yet the flash kept in the state folder from the two-trip run is what
    // gets served.
    ASSERT_EQ(sim.ReadLine(), "ready " + link);
    test::SerialClient port(link);
    port.Write({0x5A, 0x02, 0x16, 0x72});
    const Bytes speed = port.Read(11);
    ASSERT_EQ(speed.size(), 11u);
    // Byte 4 is the second data byte, which the LED-off command of the first run set to 0.
    EXPECT_EQ(speed[4], 0);  // LED flag
    EXPECT_EQ(test::ReadBytes(state + "/flash.dat"), GenerateFlash(2, 5).TripFileBytes());
    sim.Signal(SIGINT);
    EXPECT_EQ(sim.Wait(), 0);
}

TEST_F(SimProgramTest, LoadsAFlashImage) {
    FlashImage flash;
    flash.AddTrip(TripBuilder().Speeds({10, 20}).End());
    flash.AddTrip(TripBuilder().Speeds({30}).End());
    std::string error;
    ASSERT_TRUE(flash.WriteTripFile(folder.File("image.dat"), error)) << error;
    SimProcess sim(
        {"--link", folder.File("port"), "--state", folder.File("state"), "--flash-image", folder.File("image.dat")});
    ASSERT_EQ(sim.ReadLine(), "ready " + folder.File("port"));
    test::SerialClient port(folder.File("port"));
    port.Write({0x5A, 0x02, 0x00, 0x5C});
    // Two trips in the image give a flash count of 2.
    EXPECT_EQ(port.Read(5), (Bytes{0xA5, 0x03, 0x40, 0x02, 0xEA}));
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait(), 0);
}

TEST_F(SimProgramTest, WritesTripFilesAndRejectsBadCommandLines) {
    const std::string file = folder.File("trips.dat");
    SimProcess writer({"write-trips", file, "--trips", "3", "--seed", "11"});
    // The writer prints a line with the trip count, and the file matches the generator's output
    // for the same trips and seed byte for byte.
    EXPECT_NE(writer.ReadLine().find("wrote 3 trips"), std::string::npos);
    EXPECT_EQ(writer.Wait(), 0);
    EXPECT_EQ(test::ReadBytes(file), GenerateFlash(3, 11).TripFileBytes());

    SimProcess unwritable({"write-trips", folder.File("no/such/folder/trips.dat")});
    // An output folder that does not exist ends with status 1.
    EXPECT_EQ(unwritable.Wait(), 1);
    SimProcess usage({"--link", folder.File("port")});
    // A missing --state is a usage error, with status 2.
    EXPECT_EQ(usage.Wait(), 2);
    SimProcess tooMany({"--link", folder.File("port"), "--state", folder.File("s"), "--capacity", "1", "--trips", "3"});
    // A capacity of one sector with three trips ends with status 1, and no link is left behind.
    EXPECT_EQ(tooMany.Wait(), 1);
    EXPECT_FALSE(IsLink(folder.File("port")));
}

}  // namespace
}  // namespace odrik::sim
