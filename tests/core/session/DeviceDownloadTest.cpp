// A download from a scripted logger (the device tests' FakeSerialLink, which runs its own clock):
// the checks before the run, the sectors through the reader into the decoder, progress, the raw
// copy, Cancel and an incomplete transfer, as the session sees them.
#include <gtest/gtest.h>

#include <numeric>

#include "FakeSerialLink.h"
#include "TestFrames.h"
#include "TripFileWriter.h"
#include "TripTestSupport.h"
#include "core/database/CTripDatabase.h"
#include "core/device/DeviceFrame.h"
#include "core/device/DeviceLink.h"
#include "core/session/DownloadSession.h"
#include "support/TestSupport.h"
#include "viewmodels/download/TripListRow.h"

namespace odrik {
namespace {

using sim::FlashImage;
using sim::TripBuilder;
using test::Bytes;
using test::ReplyFrame;
using test::StatusReply;

// The only port the scripted link offers, and the one the logger is opened on.
constexpr const char* kPort = "/dev/ttyACM0";
const std::vector<uint8_t> kSerialNumberReply = ReplyFrame(0x4E, Bytes("4F 44 4B 30 30 30 30 30 30 31"));
const std::vector<uint8_t> kSpeedReply = ReplyFrame(0x56, Bytes("00 00 00 00 00 00 50"));

// A reply whose single data byte is the count of used sectors.
std::vector<uint8_t> FlashNumReply(uint8_t sectors) { return ReplyFrame(0x40, {sectors}); }

// A sector as the logger sends it: its pages (A5, index, 256 bytes, checksum), then the status 1.
std::vector<uint8_t> SectorTransfer(const std::vector<uint8_t>& sector, int badPage = -1) {
    // Each page copies a full 256 bytes, so the sector's size must be a multiple of 256. The
    // checksum is the sum of the marker, index and data bytes, cut to 8 bits; one is added on
    // `badPage` to spoil it.
    std::vector<uint8_t> stream;
    for (size_t index = 0; index * 256 < sector.size(); ++index) {
        std::vector<uint8_t> page = {0xA5, static_cast<uint8_t>(index)};
        page.insert(page.end(), sector.begin() + static_cast<ptrdiff_t>(index * 256),
                    sector.begin() + static_cast<ptrdiff_t>(index * 256 + 256));
        const int bad = static_cast<int>(index) == badPage ? 1 : 0;
        page.push_back(static_cast<uint8_t>(std::accumulate(page.begin(), page.end(), 0u) + bad));
        stream.insert(stream.end(), page.begin(), page.end());
    }
    const auto status = StatusReply(1);
    stream.insert(stream.end(), status.begin(), status.end());
    return stream;
}

TripBuilder Trip(int hour, int samples) {
    TripBuilder trip;
    // Every sample is a speed of 50, so the sample count alone sets how much flash the trip fills.
    trip.Start({2012, 5, 29, hour, 0, 0}).Speeds(std::vector<int>(static_cast<size_t>(samples), 50)).End();
    return trip;
}

// Two short trips, then one over two sectors: four sectors.
FlashImage FourSectors() {
    FlashImage flash;
    flash.AddTrip(Trip(8, 10));
    flash.AddTrip(Trip(9, 10));
    flash.AddTrip(Trip(10, 6000));
    return flash;
}

// Progress may arrive from the session's worker thread, hence the lock around each recorded step.
class ProgressLog : public DownloadObserver {
public:
    void OnProgress(int position, int range) override {
        std::lock_guard guard(lock);
        steps.emplace_back(position, range);
    }
    std::mutex lock;
    std::vector<std::pair<int, int>> steps;
};

// The logger behind a scripted port, found and in user mode.
struct ScriptedLogger {
    // The port exists and is open at the device's baud rate, and the link is marked connected, so
    // the checks before a run pass unless a case undoes them.
    ScriptedLogger() {
        port.AddPort(kPort);
        port.Open(kPort, kDeviceBaudRate);
        link.SetConnected(true);
    }

    // Queued in the order the session asks: serial number, speed, then the sector count.
    void AnswerSummary(uint8_t sectorCount) {
        port.QueueAnswer(kSerialNumberReply);
        port.QueueAnswer(kSpeedReply);
        port.QueueAnswer(FlashNumReply(sectorCount));
    }

    // The summary, then each sector (the first page of `badSector` spoilt), then "none left".
    void Serve(const FlashImage& flash, int badSector = -1) {
        AnswerSummary(static_cast<uint8_t>(flash.Sectors().size()));
        for (size_t i = 0; i < flash.Sectors().size(); ++i) {
            port.QueueAnswer(SectorTransfer(flash.Sectors()[i], static_cast<int>(i) == badSector ? 0 : -1));
        }
        port.QueueAnswer(StatusReply(0));
    }

    test::FakeSerialLink port;
    // The link's port lister names only kPort.
    DeviceLink link{port, [] { return std::vector<std::string>{kPort}; }};
};

class DeviceDownloadTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(database.OpenTripDatabase(folder.File("trip.db"))); }

    DownloadServices Services() { return {database, test::TripTestCatalogue(), test::TripTestSettings(), reporter}; }

    std::vector<std::string> Said() const {
        std::vector<std::string> texts;
        for (const auto& message : reporter.messages) texts.push_back(message.text);
        return texts;
    }

    test::TempDir folder;
    test::RecordingReporter reporter;
    // `folder` and `reporter` are declared first, so they exist when the database is built and
    // opened in SetUp.
    CTripDatabase database{reporter};
    ScriptedLogger logger;
};

TEST_F(DeviceDownloadTest, SectorsAreReadDecodedAndCopiedRawWithProgressOverTwiceTheSectorCount) {
    const FlashImage flash = FourSectors();
    ASSERT_EQ(flash.Sectors().size(), 4u);
    logger.Serve(flash);
    ProgressLog progress;
    // Progress runs over eight steps, twice the four sectors, then ends with the record count,
    // here 3 of 3.
    DownloadSession session(Services(), &progress);
    ASSERT_TRUE(session.Download(logger.link, folder.File("raw.dat")));
    // Download starts the work and returns; WaitUntilSettled blocks until the reading and decoding
    // are done.
    session.WaitUntilSettled();

    ASSERT_EQ(session.State(), SessionState::Identifying);
    ASSERT_EQ(session.Records().size(), 3u);
    EXPECT_EQ(session.Records()[2].samples.size(), 6000u);
    // Four sectors counted, read and dealt with, though they hold only three trips.
    EXPECT_EQ(session.StatusLine(), "Trip Num=4,Read Trip=4,Deal Trip=4");
    EXPECT_TRUE(session.LastRead().Complete());
    EXPECT_EQ(Said(), std::vector<std::string>{});
    // A step for each sector read and each decoded, then the record count.
    ASSERT_GE(progress.steps.size(), 2u);
    EXPECT_EQ(progress.steps.front(), std::make_pair(0, 8));
    EXPECT_EQ(progress.steps[progress.steps.size() - 2], std::make_pair(8, 8));
    EXPECT_EQ(progress.steps.back(), std::make_pair(3, 3));

    std::string expectedRaw;
    for (const auto& sector : flash.Sectors()) expectedRaw.append(sector.begin(), sector.end());
    EXPECT_EQ(test::ReadFile(folder.File("raw.dat")), expectedRaw);
    // Write 3, counting from 0, follows the summary's three requests, so it is the first sector
    // request.
    EXPECT_EQ(logger.port.Writes().at(3), Bytes("5A 03 01 00 5E"));  // the summary's three, then the sectors
    EXPECT_EQ(logger.link.currentCommand(), kIdleCommand);

    // Saved, then downloaded again: every trip is known.
    session.FinishIdentification();
    ASSERT_TRUE(session.Save());
    session.WaitUntilSettled();
    ScriptedLogger again;
    again.Serve(flash);
    ASSERT_TRUE(session.Download(again.link));
    session.WaitUntilSettled();
    session.FinishIdentification();
    ASSERT_EQ(session.Rows().size(), 3u);
    // Once saved, every trip read again is marked as already in the database.
    for (const TripListRow& row : MakeTripListRows(session.Rows())) EXPECT_EQ(row.cells[kTripTypeColumn], "Exist");
}

TEST_F(DeviceDownloadTest, NothingIsReadWhenTheChecksBeforeTheRunFail) {
    struct Case {
        const char* name;
        std::function<void(ScriptedLogger&)> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"not connected", [](ScriptedLogger& l) { l.link.SetConnected(false); }, "Device Disconnected"},
        {"boot loader stays",
         [](ScriptedLogger& l) {
             l.link.SetInBootMode(true);
             l.port.QueueSilence();
         },
         "Failed to enter user mode! (no answer within 1 s)"},
        {"no serial number", [](ScriptedLogger& l) { l.port.QueueSilence(); },
         "Get SN: Invalid data! Failed to process the data! (no answer within 3.1 s)"},
        {"no used sector", [](ScriptedLogger& l) { l.AnswerSummary(0); }, "No data found in the device!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLogger caseLogger;
        c.arrange(caseLogger);
        reporter.messages.clear();
        DownloadSession session(Services());
        // Each case fails before a sector is asked for, leaves the session Idle and gives exactly
        // one message.
        EXPECT_FALSE(session.Download(caseLogger.link));
        EXPECT_EQ(session.State(), SessionState::Idle);
        EXPECT_EQ(Said(), std::vector<std::string>{c.message});
        // A sector request carries 0x01 at byte 2, as the request checked in the first test shows.
        for (const auto& written : caseLogger.port.Writes()) EXPECT_NE(written.at(2), 0x01) << "a sector was asked for";
    }
}

TEST_F(DeviceDownloadTest, BadPageKeepsTheTripsOfTheSectorsBeforeAndSaysTheDownloadIsIncomplete) {
    // The first page of sector 1 is spoilt, so only sector 0, which holds the first short trip, is
    // kept; sectors 1 to 3 are skipped.
    logger.Serve(FourSectors(), /*badSector=*/1);
    DownloadSession session(Services());
    ASSERT_TRUE(session.Download(logger.link));
    session.WaitUntilSettled();

    ASSERT_EQ(session.State(), SessionState::Identifying);
    ASSERT_EQ(session.Records().size(), 1u);
    // The kept trip starts at hour 8, stored as seconds into the day: 8 × 3600.
    EXPECT_EQ(session.Records()[0].TimeF, 8 * 3600);
    EXPECT_EQ(session.LastRead().sectorsSkipped, 3);
    EXPECT_FALSE(session.LastRead().Complete());
    EXPECT_EQ(Said(), std::vector<std::string>{
                          "The download is incomplete: a page failed its check and 3 sectors were skipped."});
}

TEST_F(DeviceDownloadTest, CancelEndsTheReadingAndKeepsWhatArrived) {
    const FlashImage flash = FourSectors();
    logger.Serve(flash);
    DownloadSession session(Services());
    // The user cancels as the second sector is asked for.
    int writes = 0;
    // observeMark runs on each write: writes 1 to 3 ask for the summary, 4 asks for the first
    // sector and 5 for the second, where reading is stopped.
    logger.port.observeMark = [&] {
        if (++writes == 5) session.StopReading();
        return logger.link.currentCommand();
    };
    ASSERT_TRUE(session.Download(logger.link));
    session.WaitUntilSettled();

    EXPECT_EQ(session.LastRead().end, SectorReadEnd::kCancelled);
    // Only the first sector was read and dealt with, and it yields the one record.
    EXPECT_EQ(session.StatusLine(), "Trip Num=4,Read Trip=1,Deal Trip=1");
    EXPECT_EQ(session.Records().size(), 1u);
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

TEST_F(DeviceDownloadTest, LoggerThatFallsSilentEndsTheRunAfterTenSeconds) {
    const FlashImage flash = FourSectors();
    logger.AnswerSummary(4);
    logger.port.QueueAnswer(SectorTransfer(flash.Sectors()[0]));
    // After the first sector the logger never answers again.
    logger.port.QueueSilence();
    DownloadSession session(Services());
    ASSERT_TRUE(session.Download(logger.link));
    session.WaitUntilSettled();

    EXPECT_EQ(session.LastRead().end, SectorReadEnd::kStoppedSending);
    // The fake port's clock advances without real waiting, so the ten seconds show in Elapsed and
    // not in the test's run time.
    EXPECT_GE(logger.port.Elapsed(), std::chrono::seconds(10));  // on the scripted port's clock
    EXPECT_EQ(session.Records().size(), 1u);
    EXPECT_EQ(Said(), std::vector<std::string>{"The device stopped sending. The download is incomplete."});
}

}  // namespace
}  // namespace odrik
