/*
 * Drives the device exchanges against a scripted FakeSerialLink through the DeviceLinkTest
 * fixture. Each test sets up the port first: it queues answers or silence, makes writes fail, or
 * makes the port hang up. It then calls an exchange such as CheckDevicePreconditions,
 * ReadDeviceSummary, a Get or Set reading, FactoryReset or ClearMemory. Afterwards it compares the
 * bytes written, the command mark the link held at each write, the reporter's message texts and
 * the simulated time elapsed. Most tests also require the link's current command to be back at
 * kIdleCommand after the exchange, whether it succeeded or failed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "DeviceLinkFixture.h"
#include "TestFrames.h"
#include "core/device/ClearMemory.h"
#include "core/device/DeviceExchanges.h"
#include "core/device/DeviceFrame.h"

namespace odrik::test {
namespace {

using std::chrono::milliseconds;
using DeviceExchangeTest = DeviceLinkTest;

// Reply with code 0x4E; the summary test reads its payload back as "ODR0000123". It is shared by
// every case that needs the serial-number step to pass.
const std::vector<uint8_t> kSerialNumberReply = ReplyFrame(0x4E, Bytes("4F 44 52 30 30 30 30 31 32 33"));
// Reply with code 0x56; the summary takes its last payload byte, 0x50, as speedValue.
const std::vector<uint8_t> kSpeedReply = ReplyFrame(0x56, Bytes("07 00 00 00 01 02 50"));

// Without a connection the check fails before anything is written and reports one message.
TEST_F(DeviceExchangeTest, PreconditionsStopWithoutSendingWhenDisconnected) {
    link.SetConnected(false);
    EXPECT_FALSE(CheckDevicePreconditions(link, reporter));
    EXPECT_EQ(Said(), std::vector<std::string>{"Device Disconnected"});
    EXPECT_TRUE(port.Writes().empty());
}

// A port denied at open leaves openFailure with kNoAccess and EACCES. The precondition check then
// reports that failure, with the port name and the dialout and udev hints, instead of the plain
// disconnected text.
TEST_F(DeviceExchangeTest, PortWithoutPermissionSaysSoAndHowToGetIt) {
    link.SetConnected(false);
    port.AddDeniedPort("/dev/ttyACM1");
    {
        // ConnectTo takes the lock LockPort returns; the block drops it again before the
        // precondition check below.
        auto lock = link.LockPort();
        EXPECT_FALSE(link.ConnectTo(lock, "/dev/ttyACM1"));
    }
    ASSERT_TRUE(link.openFailure().has_value());
    EXPECT_EQ(link.openFailure()->status, (DeviceStatus{DeviceStatusCode::kNoAccess, EACCES}));
    EXPECT_FALSE(CheckDevicePreconditions(link, reporter));
    ASSERT_EQ(Said().size(), 1u);
    // rfind with position 0 only matches at the start, so this is a prefix test.
    EXPECT_EQ(Said()[0].rfind("No access to the port /dev/ttyACM1. ", 0), 0u) << Said()[0];
    EXPECT_NE(Said()[0].find("dialout"), std::string::npos);
    EXPECT_NE(Said()[0].find("udev rule"), std::string::npos);
    EXPECT_TRUE(port.Writes().empty());

    // Another cause is named as the system gives it.
    EXPECT_EQ(PortFailureMessage({"/dev/ttyUSB0", DeviceStatus::FromErrno(EBUSY)}),
              "The port /dev/ttyUSB0 could not be opened: I/O error (Device or resource busy)");
}

// In application mode the check writes nothing. In boot mode it sends one enter-user-mode frame
// while the link holds mark 0x80, accepts the echo "AA 55 80", clears boot mode and says nothing.
TEST_F(DeviceExchangeTest, UserModeIsEnteredOnlyFromTheBootLoader) {
    // Found by the application probe: nothing to send.
    EXPECT_TRUE(CheckDevicePreconditions(link, reporter));
    EXPECT_TRUE(port.Writes().empty());

    link.SetInBootMode(true);
    port.QueueAnswer(Bytes("AA 55 80"));
    EXPECT_TRUE(CheckDevicePreconditions(link, reporter));
    EXPECT_EQ(port.Writes(), std::vector<std::vector<uint8_t>>{Bytes("55 AA 80 00 00 7F 03")});
    EXPECT_EQ(port.marksAtWrite, std::vector<uint8_t>{0x80});
    EXPECT_FALSE(link.inBootMode());
    EXPECT_EQ(link.currentCommand(), kIdleCommand);
    EXPECT_TRUE(reporter.messages.empty());
}

// Each case is one way the boot loader fails to switch. Every one must leave boot mode set, return
// the link to idle and report exactly one message that names the cause.
TEST_F(DeviceExchangeTest, BootLoaderThatDoesNotSwitchKeepsTheBootModeAndSaysWhy) {
    struct Case {
        std::function<void()> fault;
        std::string said;
    };
    const std::vector<Case> cases = {
        // The answer to another boot command.
        {[&] { port.QueueAnswer(Bytes("AA 55 82 01 00 01 00")); }, "Failed to enter user mode! (no valid reply)"},
        {[&] { port.QueueSilence(); }, "Failed to enter user mode! (no answer within 1 s)"},
        {[&] { port.FailWrites(EPIPE); }, "Failed to enter user mode! (input/output error: Broken pipe)"},
    };
    // Each round resets the messages, turns write failures off (FailWrites(0) undoes the EPIPE
    // case) and re-enters boot mode before applying its own fault.
    for (const auto& c : cases) {
        reporter.messages.clear();
        port.FailWrites(0);
        link.SetInBootMode(true);
        c.fault();
        EXPECT_FALSE(CheckDevicePreconditions(link, reporter));
        EXPECT_EQ(Said(), std::vector<std::string>{c.said});
        EXPECT_TRUE(link.inBootMode());
        EXPECT_EQ(link.currentCommand(), kIdleCommand);
    }

    // Called directly, EnterUserMode reports nothing and returns its status; silence gives
    // kTimeout.
    port.FailWrites(0);
    port.QueueSilence();
    EXPECT_EQ(EnterUserMode(link), DeviceStatus::Of(DeviceStatusCode::kTimeout));
}

// The summary is three separate request frames, in the order serial number, speed, flash count.
// Each request ends with the low byte of the sum of the earlier bytes, for example 5A+02+0E = 6A.
TEST_F(DeviceExchangeTest, DeviceSummaryReadsSerialNumberSpeedAndSectorsEachAsItsOwnExchange) {
    port.QueueAnswer(kSerialNumberReply);
    port.QueueAnswer(kSpeedReply);
    // Flash-count reply carrying 5 sectors; its last byte ED is A5+03+40+05.
    port.QueueAnswer(Bytes("A5 03 40 05 ED"));
    const auto summary = ReadDeviceSummary(link, reporter);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->serialNumber, "ODR0000123");
    EXPECT_EQ(summary->speedValue, 0x50);
    EXPECT_EQ(summary->sectorCount, 5);
    EXPECT_EQ(port.Writes(),
              (std::vector<std::vector<uint8_t>>{Bytes("5A 02 0E 6A"), Bytes("5A 02 16 72"), Bytes("5A 02 00 5C")}));
    // The mark at each write equals that request's command byte, so the link is shown holding the
    // right command during each step.
    EXPECT_EQ(port.marksAtWrite, (std::vector<uint8_t>{0x0E, 0x16, 0x00}));
    EXPECT_EQ(link.currentCommand(), kIdleCommand);
    EXPECT_TRUE(reporter.messages.empty());

    // An empty device gives a summary without sectors; what follows is the download's to decide.
    for (const auto& answer : {kSerialNumberReply, kSpeedReply, Bytes("A5 03 40 00 E8")}) port.QueueAnswer(answer);
    // A sector count of 0 still yields a summary rather than a failure.
    EXPECT_EQ(ReadDeviceSummary(link, reporter)->sectorCount, 0);
}

// A failure at any step ends the summary with that step's own message, matched exactly, spacing
// included. The serial-number timeout reads 3.1 s, the later ones 3 s.
TEST_F(DeviceExchangeTest, DeviceSummaryEndsAtTheFirstFailureWithItsOwnMessage) {
    // Well-formed frame whose code or length fits none of the steps; the steps report it as a
    // processing error, not as invalid data.
    const std::vector<uint8_t> wrongReply = ReplyFrame(0x40, {0x01});
    struct Case {
        std::vector<std::vector<uint8_t>> answers;  // empty: silence
        const char* message;
    };
    // The write count must equal the answers listed: the failing step's request was sent and
    // nothing was asked after it.
    const Case cases[] = {
        {{{}}, "Get SN: Invalid data! Failed to process the data! (no answer within 3.1 s)"},
        {{wrongReply}, "Get SN:Data processing error!"},
        {{kSerialNumberReply, {}}, "Get Speed: Invalid data! Failed to process the data! (no answer within 3 s)"},
        {{kSerialNumberReply, wrongReply}, "Get Speed: Data processing error!"},
        {{kSerialNumberReply, kSpeedReply, {}},
         "Get Flash Num:Invalid data! Failed to process the data! (no answer within 3 s)"},
        {{kSerialNumberReply, kSpeedReply, ReplyFrame(0x40, {1, 2})}, "Get Flash Num:Data processing error!"},
    };
    for (const auto& c : cases) {
        // Writes are cleared so that each case counts only its own requests.
        port.ClearWrites();
        reporter.messages.clear();
        for (const auto& answer : c.answers) port.QueueAnswer(answer);
        EXPECT_FALSE(ReadDeviceSummary(link, reporter)) << c.message;
        EXPECT_EQ(Said(), std::vector<std::string>{c.message});
        EXPECT_EQ(port.Writes().size(), c.answers.size()) << c.message;  // nothing asked after the failure
        EXPECT_EQ(link.currentCommand(), kIdleCommand);
    }
}

// Unplugged during the summary: the device was lost, not sending invalid data.
TEST_F(DeviceExchangeTest, DeviceUnpluggedDuringTheSummaryIsSaidToBeLost) {
    // The serial number is answered, then the speed request gets silence and the port hangs up
    // after 50 ms. This is reported as a lost device rather than as a timeout.
    port.QueueAnswer(kSerialNumberReply);
    port.QueueSilence();
    port.HangUp(std::chrono::milliseconds(50));
    EXPECT_FALSE(ReadDeviceSummary(link, reporter));
    EXPECT_EQ(Said(), std::vector<std::string>{"The device was lost: it is no longer connected."});
    EXPECT_EQ(link.currentCommand(), kIdleCommand);
}

// Six readings run in turn, each taking the next queued answer. Their marks, in order, are 0x03
// memory, 0x0E serial number, 0x0C hardware, 0x0D software, 0x05 clock and 0x0F logged PIDs.
TEST_F(DeviceExchangeTest, DeviceInfoReadsDecodeTheirReplies) {
    port.QueueAnswer(ReplyFrame(0x43, {2, 10}));
    port.QueueAnswer(kSerialNumberReply);
    port.QueueAnswer(ReplyFrame(0x4C, {1, 2}));
    port.QueueAnswer(ReplyFrame(0x4D, {3, 14}));
    // BCD clock payload, which the test expects formatted as "2009-03-07 14:05:09".
    port.QueueAnswer(Bytes("A5 09 45 09 05 14 07 07 03 09 2F"));
    port.QueueAnswer(Bytes("A5 05 4F 02 01 0D 09"));

    const auto memory = GetMemoryInfo(link, reporter);
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->usedSectors, 2);
    EXPECT_EQ(memory->freeSectors, 10);
    EXPECT_EQ(GetSerialNumber(link, reporter), "ODR0000123");
    EXPECT_EQ(FormatVersion(*GetHardwareVersion(link, reporter)), "V1.2");
    EXPECT_EQ(FormatVersion(*GetSoftwareVersion(link, reporter)), "V3.14");
    EXPECT_EQ(FormatDeviceClock(*GetClock(link, reporter)), "2009-03-07 14:05:09");
    // The logged-PID reply carries a count of 02, then the PIDs 01 and 0D.
    EXPECT_EQ(GetLoggedPids(link, reporter), (LoggedPids{false, {0x01, 0x0D}}));
    EXPECT_EQ(port.marksAtWrite, (std::vector<uint8_t>{0x03, 0x0E, 0x0C, 0x0D, 0x05, 0x0F}));
    EXPECT_TRUE(reporter.messages.empty());
}

// Silence costs exactly kReplyWindow of simulated time. Refused and cut-short frames count as
// invalid data with their cause, while a frame with the right code but the wrong length counts as
// a processing error.
TEST_F(DeviceExchangeTest, ReadWithoutAnswerFailsAfterItsWindowAndAWrongReplyIsAProcessingError) {
    port.QueueSilence();
    EXPECT_FALSE(GetMemoryInfo(link, reporter));
    EXPECT_EQ(port.Elapsed(), kReplyWindow);
    port.QueueAnswer(Bytes("A5 03 7F 00 27"));  // refused
    EXPECT_FALSE(GetClock(link, reporter));
    port.QueueAnswer(ReplyFrame(0x45, {0x09}));  // the clock's code, but not its length
    EXPECT_FALSE(GetClock(link, reporter));
    // LEN 04 promises more bytes than arrive.
    port.QueueAnswer(Bytes("A5 04 43 02"));  // cut short
    EXPECT_FALSE(GetMemoryInfo(link, reporter));
    EXPECT_EQ(Said(), (std::vector<std::string>{"Invalid data! Failed to process the data! (no answer within 3 s)",
                                                "Invalid data! Failed to process the data! (the logger refused the "
                                                "command)",
                                                "Data processing error!",
                                                "Invalid data! Failed to process the data! (no valid reply)"}));
}

// Each cause after the exchange's own text, for a reading and a setting alike.
TEST_F(DeviceExchangeTest, AFailedWriteNamesTheSystemsCause) {
    // FailWrites makes writes fail with the given errno. The message then adds the category and
    // the system's text, "input/output error" for EPIPE and "no access" for EACCES.
    port.FailWrites(EPIPE);
    EXPECT_FALSE(GetSerialNumber(link, reporter));
    EXPECT_FALSE(SetLed(link, reporter, true));
    port.FailWrites(EACCES);
    EXPECT_FALSE(SetAlarm(link, reporter, true));
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"Invalid data! Failed to process the data! (input/output error: Broken pipe)",
                                        "Invalid data! Failed to process the data! (input/output error: Broken pipe)",
                                        "Invalid data! Failed to process the data! (no access: Permission denied)"}));
    EXPECT_EQ(link.currentCommand(), kIdleCommand);
}

// A stale frame already waiting in the input must not be taken as the answer. The real reply
// arrives in two chunks, 5 ms and then 400 ms later, and is judged once it is complete.
TEST_F(DeviceExchangeTest, ReplySplitByTheTransportIsJudgedWholeAndStaleInputIsNotTakenForIt) {
    port.Deliver(ReplyFrame(0x4C, {9, 9}));  // a late answer to something asked before
    port.QueueAnswer(std::vector<FakeSerialLink::Chunk>{{Bytes("A5 04"), milliseconds(5)},
                                                        {Bytes("43 02 0A F8"), milliseconds(400)}});
    const auto memory = GetMemoryInfo(link, reporter);
    ASSERT_TRUE(memory) << testing::PrintToString(Said());
    EXPECT_EQ(memory->freeSectors, 10);
}

// Settings accept any frame that passes the reply check and report "Setting done!". Only the
// refused frame fails. SetLoggedPids with "all" sends FF and no list.
TEST_F(DeviceExchangeTest, SettingsSucceedOnAnyValidReply) {
    port.QueueAnswer(ReplyFrame(0x44, {}));
    EXPECT_TRUE(SetClock(link, reporter, {9, 5, 14, 7, 7, 3, 9}));
    port.QueueAnswer(ReplyFrame(0x00, {}));  // the reply code is not examined
    EXPECT_TRUE(SetLoggedPids(link, reporter, {true, {}}));
    port.QueueAnswer(ReplyFrame(0x52, {}));
    EXPECT_TRUE(SetLed(link, reporter, true));
    port.QueueAnswer(ReplyFrame(0x51, {}));
    EXPECT_TRUE(SetAlarm(link, reporter, false));
    port.QueueAnswer(Bytes("A5 03 7F 00 27"));
    EXPECT_FALSE(SetResetCheckEngineLight(link, reporter, true));
    EXPECT_EQ(port.Writes(), (std::vector<std::vector<uint8_t>>{Bytes("5A 09 04 09 05 14 07 07 03 09 A3"),
                                                                Bytes("5A 03 10 FF 6C"), Bytes("5A 03 12 01 70"),
                                                                Bytes("5A 03 11 00 6E"), Bytes("5A 03 14 01 72")}));
    EXPECT_EQ(Said(), (std::vector<std::string>{"Setting done!", "Setting done!", "Setting done!", "Setting done!",
                                                "Invalid data! Failed to process the data! (the logger refused the "
                                                "command)"}));
}

// ConfirmFactoryReset only asks the question; a "no" returns false and nothing is written.
// FactoryReset itself sends the same two-byte request each time and reports how it went.
TEST_F(DeviceExchangeTest, FactoryResetHasItsQuestionAndSaysHowItWent) {
    reporter.confirmAnswer = false;
    EXPECT_FALSE(ConfirmFactoryReset(reporter));
    EXPECT_TRUE(port.Writes().empty());
    ASSERT_EQ(reporter.questions.size(), 1u);
    EXPECT_EQ(reporter.questions[0],
              "The ODRIK is about to be set to factory defaults. This can not be undone. Are you sure to continue?");

    port.QueueAnswer(ReplyFrame(0x57, {}));
    EXPECT_TRUE(FactoryReset(link, reporter));
    port.QueueSilence();
    EXPECT_FALSE(FactoryReset(link, reporter));
    EXPECT_EQ(port.Writes(), (std::vector<std::vector<uint8_t>>{Bytes("5A 02 17 73"), Bytes("5A 02 17 73")}));
    EXPECT_EQ(Said(), (std::vector<std::string>{"Reset Done!", "Failed to reset! (no answer within 3 s)"}));
}

// The clear-memory reply is accepted 45 s after the request, far beyond the usual reply window.
// Progress runs from 0 to kClearMemorySteps and never goes back, and silence waits out the whole
// kClearMemoryWindow yet still reaches the last step.
TEST_F(DeviceExchangeTest, ClearMemoryWaitsUpToAMinuteForTheDevice) {
    std::vector<int> steps;
    port.QueueAnswer(std::vector<FakeSerialLink::Chunk>{{ReplyFrame(0x42, {}), milliseconds(45000)}});
    EXPECT_EQ(ClearMemory(link, reporter, [&](int step) { steps.push_back(step); }), ClearMemoryOutcome::kCleared);
    EXPECT_EQ(port.Writes(), std::vector<std::vector<uint8_t>>{Bytes("5A 02 02 5E")});
    EXPECT_EQ(port.Elapsed(), milliseconds(45000));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), kClearMemorySteps);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(Said(), std::vector<std::string>{"Memory Cleared!"});
    EXPECT_EQ(link.currentCommand(), kIdleCommand);

    reporter.messages.clear();
    steps.clear();
    const auto start = port.Elapsed();
    port.QueueSilence();
    EXPECT_EQ(ClearMemory(link, reporter, [&](int step) { steps.push_back(step); }), ClearMemoryOutcome::kFailed);
    EXPECT_EQ(port.Elapsed() - start, kClearMemoryWindow);
    EXPECT_EQ(steps.back(), kClearMemorySteps);
    EXPECT_EQ(Said(), std::vector<std::string>{"Failed to clear! (no answer within 60 s)"});
}

// Each of these causes ends the wait early, well before the minute, and names itself in the
// message.
TEST_F(DeviceExchangeTest, ClearMemoryThatFailsSaysWhy) {
    struct Case {
        std::function<void()> fault;
        std::string said;
    };
    const std::vector<Case> cases = {
        {[&] { port.QueueAnswer(Bytes("A5 03 7F 02 29")); }, "Failed to clear! (the logger refused the command)"},
        {[&] { port.FailWrites(EPIPE); }, "Failed to clear! (input/output error: Broken pipe)"},
        {[&] {
             port.QueueSilence();
             // The port hangs up 5 s into the wait.
             port.HangUp(milliseconds(5000));
         },
         "Failed to clear! (the device is no longer connected)"},
    };
    for (const auto& c : cases) {
        reporter.messages.clear();
        port.FailWrites(0);
        c.fault();
        const auto start = port.Elapsed();
        EXPECT_EQ(ClearMemory(link, reporter), ClearMemoryOutcome::kFailed);
        EXPECT_LT(port.Elapsed() - start, kClearMemoryWindow) << "the minute is not waited out";
        EXPECT_EQ(Said(), std::vector<std::string>{c.said});
        EXPECT_EQ(link.currentCommand(), kIdleCommand);
    }
}

TEST_F(DeviceExchangeTest, ClosingTheClearMemoryDialogEndsTheWaitQuietly) {
    std::stop_source closeDialog;
    port.QueueSilence();
    const auto outcome = ClearMemory(
        link, reporter,
        [&](int step) {
            if (step == 20) closeDialog.request_stop();
        },
        closeDialog.get_token());
    EXPECT_EQ(outcome, ClearMemoryOutcome::kCancelled);
    EXPECT_LT(port.Elapsed(), milliseconds(2500));
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(link.currentCommand(), kIdleCommand);
}

}  // namespace
}  // namespace odrik::test
