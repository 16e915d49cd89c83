/*
 * Tests for `ReadSectors` over the fixture's fake serial link. Each request the reader writes
 * takes the next queued answer: a sector's page frames or a status reply, with status 0 ending the
 * transfer in these tests. Each finished sector reaches the test through the callback in `Read`.
 * The tests check the blocks kept, the exact requests sent, the result's end and counts, and what
 * the reporter was told.
 */
#include <gtest/gtest.h>

#include "DeviceLinkFixture.h"
#include "TestFrames.h"
#include "core/device/DeviceFrame.h"
#include "core/device/SectorReader.h"

namespace odrik::test {
namespace {

using std::chrono::milliseconds;

// The request for the next sector; `kAfterBadPage` is the request sent once a page of the current
// sector has failed.
const std::vector<uint8_t> kNextSector = Bytes("5A 03 01 00 5E");
const std::vector<uint8_t> kAfterBadPage = Bytes("5A 03 01 7F DD");

class SectorReaderTest : public DeviceLinkTest {
protected:
    // Blocks are appended to `blocks` in the order the reader hands them over.
    SectorReadResult Read(const SectorReadOptions& options = {}) {
        return ReadSectors(link, reporter, options,
                           [this](std::vector<uint8_t> block) { blocks.push_back(std::move(block)); });
    }

    std::vector<std::vector<uint8_t>> blocks;
};

TEST_F(SectorReaderTest, EachSectorBecomesOneBlockOfItsPages) {
    // Three answers for three requests: a 3-page sector (768 bytes), a 1-page sector (256 bytes),
    // then the status reply that ends the read.
    port.QueueAnswer(SectorStream(3, 0x10));
    port.QueueAnswer(SectorStream(1, 0x80));
    port.QueueAnswer(StatusReply(0));
    const SectorReadResult result = Read();

    EXPECT_TRUE(result.Complete());
    EXPECT_EQ(result.blocksRead, 2);
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(blocks[0].size(), 768u);
    EXPECT_EQ(blocks[0][0], 0x10);    // page 0 starts with its first byte
    EXPECT_EQ(blocks[0][256], 0x11);  // page 1
    EXPECT_EQ(blocks[0][767], 0x11);  // page 2: 0x12 + 255
    EXPECT_EQ(blocks[1].size(), 256u);
    EXPECT_EQ(port.Writes(), (std::vector<std::vector<uint8_t>>{kNextSector, kNextSector, kNextSector}));
    // The port carried the same mark at every request the reader wrote.
    EXPECT_EQ(port.marksAtWrite, (std::vector<uint8_t>{0x01, 0x01, 0x01}));
    EXPECT_EQ(link.currentCommand(), kIdleCommand);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(SectorReaderTest, BadPageDropsItsSectorAndEveryLaterOneAndTheResultSaysSo) {
    port.QueueAnswer(SectorStream(2, 0x10));
    // Page 1 of the second sector is bad. That sector and the third are both dropped even though
    // the third arrives intact, and every request after the bad page is the after-bad-page one.
    port.QueueAnswer(SectorStream(3, 0x20, /*badPage=*/1));
    port.QueueAnswer(SectorStream(2, 0x30));
    port.QueueAnswer(StatusReply(0));
    const SectorReadResult result = Read();

    ASSERT_EQ(blocks.size(), 1u);  // the first sector stays
    EXPECT_EQ(blocks[0].size(), 512u);
    EXPECT_EQ(port.Writes(),
              (std::vector<std::vector<uint8_t>>{kNextSector, kNextSector, kAfterBadPage, kAfterBadPage}));
    // The transfer ends normally, yet `Complete()` is false because sectors were skipped.
    EXPECT_EQ(result.end, SectorReadEnd::kNoSectorLeft);
    EXPECT_EQ(result.sectorsSkipped, 2);
    EXPECT_FALSE(result.Complete());
    EXPECT_EQ(Said(), std::vector<std::string>{
                          "The download is incomplete: a page failed its check and 2 sectors were skipped."});
}

TEST_F(SectorReaderTest, PageOutOfTurnCountsAsAFailedPage) {
    // Page 1 is missing: page 0 is followed by page 2, then a status reply, all in one answer.
    std::vector<uint8_t> stream = PageFrame(0, 0x10);
    const auto outOfTurn = PageFrame(2, 0x12);
    stream.insert(stream.end(), outOfTurn.begin(), outOfTurn.end());
    const auto status = StatusReply(1);
    stream.insert(stream.end(), status.begin(), status.end());
    port.QueueAnswer(stream);
    port.QueueAnswer(StatusReply(0));
    const SectorReadResult result = Read();

    EXPECT_TRUE(blocks.empty());
    EXPECT_EQ(result.sectorsSkipped, 1);
    EXPECT_EQ(port.Writes().back(), kAfterBadPage);
}

TEST_F(SectorReaderTest, UnknownStatusAsksAgainWithTheSameParameter) {
    // The unknown status leads to the plain next-sector request again, not the after-bad-page one.
    port.QueueAnswer(StatusReply(2));
    port.QueueAnswer(SectorStream(1, 0x10));
    port.QueueAnswer(StatusReply(0));
    EXPECT_TRUE(Read().Complete());
    EXPECT_EQ(port.Writes(), (std::vector<std::vector<uint8_t>>{kNextSector, kNextSector, kNextSector}));
    EXPECT_EQ(blocks.size(), 1u);
}

// The reader takes whatever is waiting: pieces that end inside a frame, at its end, or hold several
// frames and the status reply together.
TEST_F(SectorReaderTest, PagesArriveInPiecesOfAnySize) {
    const auto stream = SectorStream(3, 0x40);
    for (const size_t piece :
         {size_t{1}, size_t{5}, size_t{100}, size_t{258}, size_t{259}, size_t{260}, size_t{4096}}) {
        std::vector<FakeSerialLink::Chunk> chunks;
        // Chunk times rise with the offset, 10 ms plus one per 10 bytes, so the chunks arrive in
        // stream order. For piece 1, ten chunks share 10 ms and keep their order in the fake's
        // arrival queue.
        for (size_t at = 0; at < stream.size(); at += piece) {
            const auto end = stream.begin() + static_cast<std::ptrdiff_t>(std::min(at + piece, stream.size()));
            chunks.push_back({std::vector<uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(at), end),
                              milliseconds(10 + at / 10)});
        }
        port.QueueAnswer(chunks);
        port.QueueAnswer(StatusReply(0));
        // `blocks` keeps the previous pass's sector, so it is cleared for each piece size.
        blocks.clear();
        EXPECT_TRUE(Read().Complete()) << piece;
        ASSERT_EQ(blocks.size(), 1u) << piece;
        ASSERT_EQ(blocks[0].size(), 768u) << piece;
        EXPECT_EQ(blocks[0][256], 0x41) << piece;
        EXPECT_EQ(blocks[0][767], 0x41) << piece;  // page 2: 0x42 + 255
    }
}

TEST_F(SectorReaderTest, TransferThatStopsSendingEndsAfterTheSilenceLimit) {
    port.QueueAnswer(SectorStream(1, 0x10));
    auto cut = SectorStream(2, 0x20);
    // No further answer is queued, so nothing else ever arrives.
    cut.resize(300);  // the device falls silent in the middle of the second page
    port.QueueAnswer(cut);
    const SectorReadResult result = Read();

    EXPECT_EQ(result.end, SectorReadEnd::kStoppedSending);
    EXPECT_EQ(blocks.size(), 1u);
    // The two answers each arrive after the default 10 ms; the remaining 10000 ms is the wait
    // before the reader gives up.
    EXPECT_EQ(port.Elapsed(), milliseconds(10 + 10 + 10000));
    EXPECT_EQ(Said(), std::vector<std::string>{"The device stopped sending. The download is incomplete."});
    EXPECT_EQ(link.currentCommand(), kIdleCommand);
}

TEST_F(SectorReaderTest, LostPortEndsTheTransfer) {
    port.QueueAnswer(SectorStream(1, 0x10));
    // The hang-up falls after the first sector arrives at 10 ms. A lost port ends the transfer
    // like silence, well before the 10 s limit.
    port.HangUp(milliseconds(500));
    EXPECT_EQ(Read().end, SectorReadEnd::kStoppedSending);
    EXPECT_LT(port.Elapsed(), milliseconds(1000));
}

TEST_F(SectorReaderTest, CancelEndsTheTransferQuietly) {
    std::stop_source cancel;
    port.QueueAnswer(SectorStream(1, 0x10));
    port.QueueAnswer(SectorStream(1, 0x20));
    SectorReadOptions options;
    options.cancel = cancel.get_token();
    const auto result =
        ReadSectors(link, reporter, options, [&](const std::vector<uint8_t>&) { cancel.request_stop(); });
    EXPECT_EQ(result.end, SectorReadEnd::kCancelled);
    EXPECT_EQ(result.blocksRead, 1);
    EXPECT_EQ(port.Writes().size(), 1u);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(SectorReaderTest, RawCopyHoldsTheBlocksOneAfterAnother) {
    TempDir dir;
    port.QueueAnswer(SectorStream(2, 0x10));
    port.QueueAnswer(SectorStream(1, 0x50));
    port.QueueAnswer(StatusReply(0));
    SectorReadOptions options;
    options.rawFilePath = dir.File("trips.dat");
    // The older content is replaced, not appended to: the file ends up 768 bytes, which is just
    // the two blocks.
    WriteFile(options.rawFilePath, "an older file");
    Read(options);

    const std::string raw = ReadFile(options.rawFilePath);
    ASSERT_EQ(raw.size(), 768u);
    EXPECT_EQ(static_cast<uint8_t>(raw[0]), 0x10);
    // Offset 512 is the first byte of the second block, right after the first block's two pages.
    EXPECT_EQ(static_cast<uint8_t>(raw[512]), 0x50);
}

TEST_F(SectorReaderTest, RawFileThatCannotBeCreatedStopsBeforeAnyRequest) {
    TempDir dir;
    SectorReadOptions options;
    // The "missing" folder does not exist, so the file cannot be created.
    options.rawFilePath = dir.File("missing/trips.dat");
    EXPECT_EQ(Read(options).end, SectorReadEnd::kRawFileFailed);
    EXPECT_TRUE(port.Writes().empty());
    EXPECT_EQ(Said(), std::vector<std::string>{"create  file failed! file=" + options.rawFilePath});
}

}  // namespace
}  // namespace odrik::test
