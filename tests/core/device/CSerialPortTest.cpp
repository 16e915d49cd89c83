/*
 * Tests CSerialPort against a pseudo-terminal from openpty. The fixture opens the port on the
 * slave side at kDeviceBaudRate, and the test plays the device by writing and reading the master
 * descriptor directly. The tests cover the termios settings, reopening, a second opener, reads of
 * whatever is buffered, wait timeouts and frame exchange through WaitReply, ReceiveReplyFrame and
 * CheckReplyFrame. They also cover the DeviceStatus for a missing port, an unsupported rate and a
 * port without permission. Closing the master stands for a device that is gone; TearDown closes
 * the master only if a test has not already done so.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "FakeSerialLink.h"
#include "core/device/CSerialPort.h"
#include "core/device/DeviceFrame.h"
#include "core/device/LinkReading.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A pseudo-terminal pair: the test plays the device on the master side.
class CSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[256];
        // openpty writes the slave's path into `name`, which the port then opens like a device
        // node.
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        slaveName = name;
        ASSERT_TRUE(port.Open(slaveName, kDeviceBaudRate).ok());
    }
    // The port is closed before the pty ends. master is -1 when a test has already closed it.
    void TearDown() override {
        port.Close();
        if (master >= 0) close(master);
        close(slave);
    }
    void DeviceSends(const std::vector<uint8_t>& bytes) const {
        // The whole buffer must go out in one write.
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Stops early when read returns 0 or an error, so a shorter result shows exactly what arrived.
    std::vector<uint8_t> DeviceReceives(size_t count) const {
        std::vector<uint8_t> bytes(count);
        size_t got = 0;
        while (got < count) {
            const ssize_t n = read(master, bytes.data() + got, count - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }

    int master = -1;
    int slave = -1;
    std::string slaveName;
    CSerialPort port;
};

TEST_F(CSerialPortTest, OpensRawAt115200Baud8N1) {
    termios settings{};
    ASSERT_EQ(tcgetattr(port.Descriptor(), &settings), 0);
    EXPECT_EQ(cfgetispeed(&settings), B115200);
    EXPECT_EQ(cfgetospeed(&settings), B115200);
    // Raw 8N1: eight data bits, no parity, one stop bit, no line editing, echo or signals, no flow
    // control or character translation on input, and no output processing.
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(settings.c_iflag & (IXON | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    EXPECT_EQ(port.PortName(), slaveName);
}

TEST_F(CSerialPortTest, OpeningThePortThatIsOpenKeepsItAndASecondOpenerIsKeptOut) {
    const int descriptor = port.Descriptor();
    DeviceSends({0x01, 0x02});
    // Opening the name that is already open keeps the same descriptor, and the two bytes sent
    // before are still readable.
    EXPECT_TRUE(port.Open(slaveName, kDeviceBaudRate).ok());
    EXPECT_EQ(port.Descriptor(), descriptor);
    uint8_t buffer[8];
    ASSERT_EQ(port.WaitForInput(milliseconds(1000)), LinkWait::kInput);
    EXPECT_EQ(port.ReadAvailable(buffer), 2u);  // nothing was lost to a reopening

    CSerialPort second;
    const DeviceStatus held = second.Open(slaveName, kDeviceBaudRate);
    EXPECT_EQ(held.code, DeviceStatusCode::kIoError);
    // Either errno value is accepted for a port that is already held.
    EXPECT_TRUE(held.error == EBUSY || held.error == EWOULDBLOCK) << DeviceStatusText(held);
    EXPECT_EQ(second.Open("/nonexistent/ttyACM0", kDeviceBaudRate), (DeviceStatus{DeviceStatusCode::kLost, ENOENT}));
    EXPECT_FALSE(second.IsOpen());
    port.Close();
    // Once the first port closes, the second opener succeeds.
    EXPECT_TRUE(second.Open(slaveName, kDeviceBaudRate).ok());
}

TEST_F(CSerialPortTest, ReadsTakeWhatIsBufferedWithoutWaiting) {
    uint8_t buffer[600];
    EXPECT_EQ(port.ReadAvailable(buffer), 0u);

    std::vector<uint8_t> sent(300);
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i);
    DeviceSends(sent);
    ASSERT_EQ(port.WaitForInput(milliseconds(1000)), LinkWait::kInput);
    std::vector<uint8_t> received;
    // Bytes may arrive in pieces, so the loop waits again before each read of at most 100 bytes
    // and stops once all 300 have arrived.
    while (received.size() < sent.size() && port.WaitForInput(milliseconds(1000)) == LinkWait::kInput) {
        const size_t count = port.ReadAvailable({buffer, 100});
        EXPECT_LE(count, 100u);
        received.insert(received.end(), buffer, buffer + count);
    }
    EXPECT_EQ(received, sent);
    EXPECT_EQ(port.ReadAvailable(buffer), 0u);
}

TEST_F(CSerialPortTest, WaitEndsAtItsWindowWhenNothingArrives) {
    const auto start = steady_clock::now();
    EXPECT_EQ(port.WaitForInput(milliseconds(150)), LinkWait::kTimeout);
    // The wait lasts at least the whole window when nothing arrives.
    EXPECT_GE(steady_clock::now() - start, milliseconds(150));

    // The reply window of an exchange on the real port.
    const auto replyStart = steady_clock::now();
    EXPECT_TRUE(WaitReply(port, milliseconds(200), kReplyReadLimit).empty());
    EXPECT_GE(steady_clock::now() - replyStart, milliseconds(200));
}

TEST_F(CSerialPortTest, FramesTravelBothWays) {
    EXPECT_TRUE(port.Write(Bytes("5A 02 00 5C")).ok());
    EXPECT_EQ(DeviceReceives(4), Bytes("5A 02 00 5C"));

    DeviceSends(Bytes("A5 03 40 05 ED"));
    DeviceFrame reply = ReceiveReplyFrame(port, milliseconds(2000));
    // The device's bytes, read back through the port, form a frame that passes the check.
    EXPECT_TRUE(CheckReplyFrame(reply));
}

TEST_F(CSerialPortTest, DeviceGoneIsNoticedAtOnce) {
    // Closing the master stands for the device going away.
    close(master);
    master = -1;
    const auto start = steady_clock::now();
    EXPECT_TRUE(WaitReply(port, milliseconds(5000), kReplyReadLimit).empty());
    EXPECT_EQ(port.WaitForInput(milliseconds(5000)), LinkWait::kLost);
    // Both calls return well before their 5000 ms windows, and the write after the loss fails.
    EXPECT_LT(steady_clock::now() - start, milliseconds(4000));
    EXPECT_FALSE(port.Write(Bytes("5A 02 00 5C")).ok());
}

TEST(CSerialPortOpenTest, UnsupportedRateOrMissingPortFails) {
    char name[256];
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    CSerialPort port;
    // The rate 12345 is refused, and the port is not left open.
    EXPECT_FALSE(port.Open(name, 12345).ok());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Open("/nonexistent/ttyACM0", kDeviceBaudRate).code, DeviceStatusCode::kLost);
    close(master);
    close(slave);
}

// A port that exists but that this user may not open. Root passes every permission check, so the
// open then runs in a child that has given up root.
TEST(CSerialPortOpenTest, PortWithoutPermissionGivesNoAccess) {
    TempDir dir;
    const std::string path = dir.File("ttyACM0");
    WriteFile(path, "");
    // The file has mode 0 inside a 0755 folder, so the path can be reached but the file cannot be
    // opened.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    // A child exit code kept for "could not give up root", which makes the parent skip the test
    // instead of failing it.
    constexpr int kCannotDropRoot = 77;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only a root child changes its user id, here to 65534. Any other user already lacks
        // permission on the file.
        if (getuid() == 0 && setuid(65534) != 0) _exit(kCannotDropRoot);
        CSerialPort port;
        const DeviceStatus status = port.Open(path, kDeviceBaudRate);
        // _exit ends the child without the usual process-exit cleanup. The exit code 0 means
        // kNoAccess with EACCES and a port that stayed closed.
        _exit(status == DeviceStatus{DeviceStatusCode::kNoAccess, EACCES} && !port.IsOpen() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotDropRoot) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the open did not give no access (EACCES)";
}

}  // namespace
}  // namespace odrik::test
