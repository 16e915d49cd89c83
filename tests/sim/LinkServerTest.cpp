/*
 * Runs a LinkServer over a logger engine loaded with one three-page trip and checks it through the
 * symbolic link a client opens: replies, reopening the port, the disconnect fault, pacing, and
 * refusing to overwrite a regular file. Start builds the state, engine and server, plugs the link,
 * then loops Serve on a background thread. A byte on the wake pipe ends that loop; TearDown writes
 * the byte and joins the thread. Tests that unplug stop the thread first, so Serve and Unplug
 * never run at once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "LinkServer.h"
#include "SerialClient.h"
#include "SimTestSupport.h"
#include "TripFileWriter.h"

namespace odrik::sim {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kHardwareVersionRequest = {0x5A, 0x02, 0x0C, 0x68};
const Bytes kHardwareVersionReply = {0xA5, 0x04, 0x4C, 0x01, 0x02, 0xF8};

// Uses lstat so the link itself is examined: a dangling link still counts, while a regular file or
// a missing path does not.
bool IsLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A logger on a pseudo-terminal, served on its own thread until the fixture ends.
class LinkServerTest : public ::testing::Test {
protected:
    void Start(bool pace = false) {
        state.settings = FactorySettings();
        FlashImage flash(3);
        flash.AddTrip(TripBuilder().Speeds(std::vector<int>(34, 30)).End());  // 3 pages
        state.sectors = flash.Sectors();
        engine.emplace(state, faults, LoggerEngine::Mode::Application, LoggerEngine::Hooks{});
        server.emplace(*engine, link, pace);
        std::string error;
        ASSERT_TRUE(server->Plug(error)) << error;
        ASSERT_EQ(::pipe(wake), 0);
        thread = std::thread([this] {
            // Serve is called again until it returns true; it gets the wake pipe's read end so the
            // write in TearDown can end the loop.
            while (!server->Serve(-1, wake[0])) {
            }
        });
    }

    void TearDown() override {
        // After the first call the thread is no longer joinable, so a second call (gtest's, after
        // a test called it itself) skips the write and the closes.
        if (thread.joinable()) {
            ASSERT_EQ(::write(wake[1], "x", 1), 1);
            thread.join();
            ::close(wake[0]);
            ::close(wake[1]);
        }
    }

    test::TempFolder folder;
    std::string link = folder.File("port");
    LoggerState state;
    FaultPlan faults;
    std::optional<LoggerEngine> engine;
    std::optional<LinkServer> server;
    std::thread thread;
    int wake[2] = {-1, -1};
};

TEST_F(LinkServerTest, AnswersThroughTheLinkAndRemovesItWhenUnplugged) {
    Start();
    ASSERT_TRUE(IsLink(link));
    {
        test::SerialClient port(link);
        ASSERT_TRUE(port.IsOpen());
        port.Write(kHardwareVersionRequest);
        EXPECT_EQ(port.Read(kHardwareVersionReply.size()), kHardwareVersionReply);
    }
    // The port may be opened again after the program closed it.
    test::SerialClient port(link);
    port.Write({0x5A, 0x03, 0x01, 0x00, 0x5E});
    // One sector transfer is three page frames of 259 bytes plus the five-byte status reply, 782
    // bytes. The request is command 0x01 with parameter 0x00, and its sum is 0x5A+0x03+0x01+0x00 =
    // 0x5E.
    EXPECT_EQ(port.Read(3 * 259 + 5).size(), 3u * 259u + 5u);
    // The serving thread is stopped before Unplug so the server is not used from two threads.
    TearDown();
    server->Unplug();
    EXPECT_FALSE(IsLink(link));
    EXPECT_FALSE(server->Plugged());
}

TEST_F(LinkServerTest, DisconnectFaultUnplugsAfterItsBytes) {
    faults.disconnectAfterBytes = 100;
    Start();
    test::SerialClient port(link);
    port.Write({0x5A, 0x03, 0x01, 0x00, 0x5E});
    // Only the first 100 of the 782 bytes arrive, and the one-second timeout ends the read sooner
    // than the default three seconds.
    EXPECT_EQ(port.Read(3 * 259 + 5, 1000).size(), 100u);
    // The serving thread removes the link, so this waits up to 200 × 10 ms for it to go.
    for (int i = 0; i < 200 && IsLink(link); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(IsLink(link));
}

TEST_F(LinkServerTest, PacingHoldsTheLineRate) {
    Start(true);
    test::SerialClient port(link);
    const auto start = std::chrono::steady_clock::now();
    port.Write({0x5A, 0x03, 0x01, 0x00, 0x5E});
    EXPECT_EQ(port.Read(3 * 259 + 5).size(), 3u * 259u + 5u);
    // 782 bytes at 11,520 bytes/s take at least 67 ms (a lower bound holds on any machine).
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

TEST(LinkServer, NeverReplacesAFileThatIsNoLink) {
    test::TempFolder folder;
    LoggerState state;
    LoggerEngine engine(state, {}, LoggerEngine::Mode::Application, {});
    const std::string path = folder.File("port");
    std::ofstream(path) << "keep me";
    LinkServer server(engine, path, false);
    std::string error;
    EXPECT_FALSE(server.Plug(error));
    EXPECT_NE(error.find("is not a symbolic link"), std::string::npos) << error;
    // The file still holds its seven bytes, so the failed Plug left it untouched.
    EXPECT_EQ(test::ReadBytes(path).size(), 7u);
    // A link left behind by an earlier run is replaced.
    ::unlink(path.c_str());
    ASSERT_EQ(::symlink("/nonexistent", path.c_str()), 0);
    ASSERT_TRUE(server.Plug(error)) << error;
    // readlink adds no terminator; the zeroed buffer and the size less one keep the string
    // terminated.
    char target[256] = {};
    ASSERT_GT(::readlink(path.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), server.SlavePath());
}

}  // namespace
}  // namespace odrik::sim
