/*
 * Checks TracingLink over a FakeSerialLink. It writes a text trace with a header line, then one
 * timestamped line for each open result, each written frame (>), each read frame (<) and each
 * close. Given a size bound, it moves a full file to .1 and keeps the newest lines. Each test lets
 * the TracingLink leave its scope before reading the file back.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "FakeSerialLink.h"
#include "core/device/TracingLink.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

TEST(TracingLinkTest, WritesEveryFrameBothWaysWithItsTimeAsHex) {
    TempDir dir;
    FakeSerialLink port;
    port.AddPort("/dev/ttyACM0");
    // A denied port must come back as kNoAccess and still get a trace line carrying the system
    // error text.
    port.AddDeniedPort("/dev/ttyACM1");
    const std::string path = dir.File("tmp/wire.trace");  // the folder is made on the way
    {
        // No bound is given, so the header shows the default: 52428800 bytes in all, with the move
        // to .1 at half of that.
        TracingLink trace(port, path);
        ASSERT_TRUE(trace.Ok());
        EXPECT_EQ(trace.Open("/dev/ttyACM1", kDeviceBaudRate).code, DeviceStatusCode::kNoAccess);
        ASSERT_TRUE(trace.Open("/dev/ttyACM0", kDeviceBaudRate).ok());
        // The queued answer is what the later ReadAvailable returns, so it is traced after the
        // write.
        port.QueueAnswer(Bytes("A5 03 40 05 ED"));
        ASSERT_TRUE(trace.Write(Bytes("5A 02 00 5C")).ok());
        ASSERT_EQ(trace.WaitForInput(std::chrono::milliseconds(100)), LinkWait::kInput);
        uint8_t buffer[16];
        EXPECT_EQ(trace.ReadAvailable(buffer), 5u);
        EXPECT_EQ(trace.ReadAvailable(buffer), 0u);  // nothing read, nothing written
        trace.Close();
    }
    // The file is read only after the TracingLink has been destroyed at the closing brace above.
    std::istringstream lines(ReadFile(path));
    // Every line after the header opens with a date, a time to the millisecond and a blank.
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )";
    const std::vector<std::string> expected = {
        R"(# wire trace, kept under 52428800 bytes: at 26214400 bytes this file becomes wire.trace.1 \(the older one dropped\))",
        stamp + R"(# open /dev/ttyACM1: no access \(Permission denied\))",
        stamp + "# open /dev/ttyACM0: ok",
        stamp + "> 5A 02 00 5C",
        stamp + "< A5 03 40 05 ED",
        stamp + "# close /dev/ttyACM0",
    };
    std::string line;
    // The expected lines must appear in this order, each matched whole by its regex.
    for (const std::string& pattern : expected) {
        ASSERT_TRUE(std::getline(lines, line)) << "missing: " << pattern;
        EXPECT_TRUE(std::regex_match(line, std::regex(pattern))) << line;
    }
    // Nothing may follow the close line.
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

// A logger answering for ever: the trace and its older part stay under the bound, the newest lines
// kept, each file saying so first.
TEST(TracingLinkTest, StaysUnderItsBoundKeepingTheNewestLines) {
    TempDir dir;
    FakeSerialLink port;
    port.AddPort("/dev/ttyACM0");
    const std::string path = dir.File("wire.trace");
    constexpr uint64_t kBound = 4000;
    {
        TracingLink trace(port, path, kBound);
        ASSERT_TRUE(trace.Open("/dev/ttyACM0", kDeviceBaudRate).ok());
        // Each line takes 38 bytes: 24 for the stamp, 13 for the frame and 1 for the newline. So
        // 1000 writes make about 38000 bytes, many times the 4000-byte bound, forcing repeated
        // moves.
        for (int i = 0; i < 1000; ++i) ASSERT_TRUE(trace.Write(Bytes("5A 02 00 5C")).ok());
        ASSERT_TRUE(trace.Write(Bytes("5A 03 01 02 60")).ok());
    }
    const std::string current = ReadFile(path);
    const std::string older = ReadFile(path + ".1");
    EXPECT_LE(current.size() + older.size(), kBound);
    // Half the bound less 100: the moved file must be nearly as large as the point at which, by
    // the header's rule, a file is moved.
    EXPECT_GT(older.size(), kBound / 2 - 100) << "the older part is kept whole";
    // rfind from position 0 can only match at the start, so each file must begin with the header.
    for (const std::string* part : {&current, &older})
        EXPECT_EQ(part->rfind("# wire trace, kept under 4000 bytes", 0), 0u);
    EXPECT_NE(current.find("> 5A 03 01 02 60\n"), std::string::npos) << "the newest line is there";
}

}  // namespace
}  // namespace odrik::test
