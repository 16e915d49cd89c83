/*
 * Tests TripStreamDecoder, which turns a header block and its continuation blocks into
 * TripRecords. TripBuilder composes a trip's header, its stream records and its end. TripBlock
 * wraps them with a sequence byte, and ContinuationBlock carries later stream bytes under its own
 * sequence byte. FeedBlock returns a BlockOutcome with a result and every trip handed out by that
 * block. Tests cover header fields, each record kind, malformed records that cut a trip, splits at
 * every byte across blocks, sequence mismatches and trips known as stored. MakeTestDecoder builds
 * the decoder; given a stored trip's start, it hands that trip out as AlreadyStored.
 */
#include <gtest/gtest.h>

#include "TripTestSupport.h"
#include "core/base/TripEncodings.h"
#include "core/trip/TripStreamDecoder.h"

namespace odrik {
namespace {

using sim::TripBuilder;
using test::ContinuationBlock;
using test::MakeTestDecoder;
using test::Slice;
using test::TripBlock;

// Dates are yyyymmdd and times are seconds of the day, so 08:00:00 is 28800.
constexpr int32_t kStartDate = 20120529;
constexpr int32_t kStartTime = 8 * 3600;

// Engine speed 800 rpm, then the vehicle speed.
std::vector<uint8_t> RunningSample(uint8_t speed) { return {0x0C, 0x80, speed}; }

// A trip logging engine speed and vehicle speed, starting 2012-05-29 08:00:00 with a 1 s period.
TripBuilder EngineTrip() {
    TripBuilder trip;
    // Period byte 0x10 gives 1 s, in line with 0x15 giving 1.5 s and 0x20 giving 2 s.
    trip.Start({2012, 5, 29, 8, 0, 0}).Period(0x10).Pids({0x0C, 0x0D});
    return trip;
}

DecodedTrip FeedOneTrip(TripStreamDecoder& decoder, const std::vector<uint8_t>& block, DecodeResult expected) {
    const BlockOutcome outcome = decoder.FeedBlock(block);
    EXPECT_EQ(outcome.result, expected);
    if (outcome.trips.size() != 1) {
        ADD_FAILURE() << "expected one trip, got " << outcome.trips.size();
        // An empty trip on a wrong count lets the caller's checks fail without indexing past the
        // vector.
        return {};
    }
    EXPECT_EQ(outcome.trips[0].result, expected);
    // After handing out a trip, the decoder must wait for a new header, not a continuation.
    EXPECT_TRUE(decoder.ExpectingTripStart());
    return outcome.trips[0];
}

TEST(TripStreamDecoder, DecodesHeaderSamplesAndEnd) {
    TripBuilder builder;
    builder.Start({2012, 5, 29, 1, 1, 1})
        .Period(0x15)
        .Protocol(6)
        .Vin("1HGCM82633A004352")
        .Readiness({0x00, 0x01, 0xCC, 0x02, 0x07, 1, 1, 1, 1, 1, 1, 1})
        .Thresholds({1, 2, 3, 4, 5, 6, 7})
        .Pids({0x01, 0x0C, 0x0D, 0x10})
        .SampleBytes({0x00, 0x07, 0x65, 0x00, 0x0C, 0x80, 42, 0x01, 0xF4})
        .End();
    TripStreamDecoder decoder = MakeTestDecoder();
    // The sequence byte passed to TripBlock comes back as the record's sequence.
    const TripRecord trip = FeedOneTrip(decoder, TripBlock(builder, 9), DecodeResult::TripEnded).trip;

    EXPECT_EQ(trip.sequence, 9);
    EXPECT_EQ(trip.DateF, 20120529);
    // 01:01:01 is 3600 + 60 + 1 = 3661 seconds.
    EXPECT_EQ(trip.TimeF, 3661);
    EXPECT_EQ(trip.Circle, 1.5f);
    EXPECT_EQ(trip.protocol, 6);
    EXPECT_EQ(trip.vin, "1HGCM82633A004352");
    EXPECT_EQ(trip.im, "011231111111");
    EXPECT_EQ(std::vector<int32_t>({trip.Accelerator1, trip.Accelerator2, trip.Decelerator1, trip.Decelerator2,
                                    trip.SpeedBands1, trip.SpeedBands2, trip.SpeedBands3}),
              std::vector<int32_t>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(trip.pidCount, 4);
    EXPECT_EQ(trip.DataFlowList, "01 0C 0D 10 ");
    EXPECT_EQ(trip.speedOffset, 6);  // data lengths 4, 2, 1, 2
    // Air flow follows the speed: 4 + 2 + 1 = 7.
    EXPECT_EQ(trip.mafOffset, 7);
    ASSERT_EQ(trip.samples.size(), 1u);
    EXPECT_EQ(trip.samples[0].Speed, 42);
    // The last two bytes 0x01 0xF4 are 500, read as 5.0.
    EXPECT_FLOAT_EQ(trip.samples[0].MAF, 5.0f);
    // Each byte becomes two upper-case hex digits and a space; speed 42 shows as 2A.
    EXPECT_EQ(trip.samples[0].Flow, "00 07 65 00 0C 80 2A 01 F4 ");
    // Finished: one sample of 1.5 s ends one whole second after the start.
    EXPECT_EQ(trip.DateE, 20120529);
    EXPECT_EQ(trip.TimeE, 3662);
    EXPECT_EQ(trip.MaxSpeed, 42);
}

TEST(TripStreamDecoder, RefusesBlocksWithoutAValidHeader) {
    // Cut to 56 bytes, this ends inside the four-PID list.
    const std::vector<uint8_t> fourPids = TripBlock(EngineTrip().Pids({0x01, 0x0C, 0x0D, 0x10}));
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"fewer than 53 bytes", Slice(TripBlock(EngineTrip()), 0, 52)},
        {"another magic", TripBlock(EngineTrip().Magic("ODREX"))},
        {"PID list cut short", Slice(fourPids, 0, 56)},
        {"101 PIDs", TripBlock(EngineTrip().Pids(std::vector<uint8_t>(101, 0x0D)))},
        {"empty", {}},
    };
    TripStreamDecoder decoder = MakeTestDecoder();
    for (const auto& [name, block] : cases) {
        SCOPED_TRACE(name);
        const BlockOutcome outcome = decoder.FeedBlock(block);
        EXPECT_EQ(outcome.result, DecodeResult::NotAHeader);
        EXPECT_TRUE(outcome.trips.empty());
        // A refused block leaves the decoder waiting for a trip start, ready for the next case.
        EXPECT_TRUE(decoder.ExpectingTripStart());
    }
    // 100 PIDs, what a logger logs at most, still fit the trip's PID list.
    const TripRecord trip =
        FeedOneTrip(decoder, TripBlock(EngineTrip().Pids(std::vector<uint8_t>(100, 0x0D))), DecodeResult::TripCut).trip;
    EXPECT_EQ(trip.pidCount, 100);
    // Each PID takes three characters, so 100 PIDs give 300.
    EXPECT_EQ(trip.DataFlowList.size(), 300u);
}

TEST(TripStreamDecoder, VinAndPeriodFromTheHeader) {
    std::array<uint8_t, 17> dashed{};
    // A dash among the VIN characters makes the VIN read as an error.
    std::copy_n("1HGCM82633A00-352", 17, dashed.begin());
    const std::vector<std::pair<TripBuilder, std::string>> vins = {
        {EngineTrip().NoVin(), ""},
        {EngineTrip().VinBytes(dashed), "VIN ERROR"},
        {EngineTrip().Vin("ab 12"), "ab 12"},  // the zero bytes after it end the text
    };
    TripStreamDecoder decoder = MakeTestDecoder();
    for (const auto& [builder, vin] : vins) {
        // These builders add no End, so every trip comes back cut.
        EXPECT_EQ(FeedOneTrip(decoder, TripBlock(builder), DecodeResult::TripCut).trip.vin, vin);
    }
    const std::vector<std::pair<uint8_t, float>> periods = {{0x15, 1.5f}, {0x20, 2.0f}, {0x07, 0.7f}};
    for (const auto& [byte, seconds] : periods) {
        EXPECT_EQ(FeedOneTrip(decoder, TripBlock(EngineTrip().Period(byte)), DecodeResult::TripCut).trip.Circle,
                  seconds);
    }
}

TEST(TripStreamDecoder, SpeedIsZeroWhenNotLoggedOrAtOffsetZero) {
    TripStreamDecoder decoder = MakeTestDecoder();
    // Speed logged first sits at offset 0, which reads as no speed.
    const TripRecord speedFirst =
        FeedOneTrip(decoder, TripBlock(EngineTrip().Pids({0x0D, 0x10}).SampleBytes({50, 0x01, 0xF4}).End()),
                    DecodeResult::TripEnded)
            .trip;
    const TripRecord noSpeed =
        FeedOneTrip(decoder, TripBlock(EngineTrip().Pids({0x10}).SampleBytes({0x01, 0xF4}).End()),
                    DecodeResult::TripEnded)
            .trip;
    ASSERT_EQ(speedFirst.samples.size(), 1u);
    EXPECT_EQ(speedFirst.samples[0].Speed, 0);
    EXPECT_FLOAT_EQ(speedFirst.samples[0].MAF, 5.0f);  // air flow at offset 0 is read
    ASSERT_EQ(noSpeed.samples.size(), 1u);
    // Without the speed PID, the offset is kNoOffset and speed stays 0.
    EXPECT_EQ(noSpeed.speedOffset, kNoOffset);
    EXPECT_EQ(noSpeed.samples[0].Speed, 0);
}

TEST(TripStreamDecoder, MalformedRecordCutsTheTripKeepingWhatCameBefore) {
    struct Case {
        const char* name;
        std::vector<uint8_t> tail;
        size_t samples, troubleCodes;
    };
    const std::vector<uint8_t> codes = sim::TroubleCodeBody({2012, 5, 29, 8, 0, 1}, {0x0143}, {});
    // A trouble-code record (type 1 with its length byte), then an unknown type 0x09 of length 0.
    std::vector<uint8_t> codesThenUnknown = {1, static_cast<uint8_t>(codes.size())};
    codesThenUnknown.insert(codesThenUnknown.end(), codes.begin(), codes.end());
    codesThenUnknown.insert(codesThenUnknown.end(), {0x09, 0x00});
    // Two samples survive when only the tail is rejected; one when the rejected record also takes
    // back the sample just before it.
    const Case cases[] = {
        {"sample shorter than the PID count", {0, 1, 0x0C}, 2, 0},
        {"unknown type after a sample removes it", {0x07, 0x00}, 1, 0},
        {"erased flash after a sample removes it", {0xFF, 0xFF}, 1, 0},
        {"unknown type after trouble codes removes them", codesThenUnknown, 2, 0},
        {"length byte 0xFF", {0, 0xFF}, 2, 0},
        {"trouble-code record under 7 bytes", {1, 3, 1, 2, 3}, 2, 0},
        {"freeze-frame header under 7 bytes", {2, 6, 1, 2, 3, 4, 5, 6}, 2, 0},
        {"empty freeze-frame data", {3, 0}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TripStreamDecoder decoder = MakeTestDecoder();
        TripBuilder builder = EngineTrip();
        // The End after the malformed tail is never reached, so every case is a TripCut.
        builder.SampleBytes(RunningSample(20)).SampleBytes(RunningSample(30)).RawBytes(c.tail).End();
        const TripRecord trip = FeedOneTrip(decoder, TripBlock(builder), DecodeResult::TripCut).trip;
        EXPECT_EQ(trip.samples.size(), c.samples);
        EXPECT_EQ(trip.dtcFrames.size(), c.troubleCodes);
        // The cut trip is still finished: its end is its start plus one second per sample kept.
        EXPECT_EQ(trip.TimeE, kStartTime + static_cast<int32_t>(c.samples));  // finished
    }
}

TEST(TripStreamDecoder, TroubleCodeReadings) {
    const sim::DeviceTime at{2012, 5, 29, 8, 30, 15};
    const std::vector<uint8_t> full = sim::TroubleCodeBody(at, {0x0143, 0x0300}, {0x0420});
    std::vector<uint8_t> noStoredMarker = full;
    // Without the marker at byte 7, the whole reading is skipped.
    noStoredMarker[7] = 0x00;
    std::vector<uint8_t> noPendingMarker = full;
    // Without the marker at byte 13, only the pending codes are dropped.
    noPendingMarker[13] = 0x00;
    std::vector<uint8_t> storedPastBody = Slice(full, 0, 9);
    // The length at byte 8 announces 40 stored bytes while only the 9 bytes of the record exist.
    storedPastBody[8] = 40;

    TripBuilder builder = EngineTrip();
    builder.Record(1, full).Record(1, noStoredMarker).Record(1, noPendingMarker).Record(1, storedPastBody);
    builder.SampleBytes(RunningSample(10)).End();
    TripStreamDecoder decoder = MakeTestDecoder();
    const TripRecord trip = FeedOneTrip(decoder, TripBlock(builder), DecodeResult::TripEnded).trip;

    ASSERT_EQ(trip.dtcFrames.size(), 3u);  // the one without its 0x55 marker is skipped
    EXPECT_EQ(trip.dtcFrames[0].DateF, 20120529);
    // 08:30:15 is 28800 + 1800 + 15 = 30615.
    EXPECT_EQ(trip.dtcFrames[0].TimeF, 8 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(trip.dtcFrames[0].SaveFrame, "01 43 03 00 ");
    EXPECT_EQ(trip.dtcFrames[0].PendingFrame, "04 20 ");
    // Two stored codes and one pending code.
    EXPECT_EQ(trip.dtcFrames[0].CodeCount(), 3);
    EXPECT_EQ(trip.dtcFrames[1].SaveFrame, "01 43 03 00 ");
    EXPECT_EQ(trip.dtcFrames[1].PendingFrame, "");
    EXPECT_EQ(trip.dtcFrames[2].SaveFrame, "");  // 40 bytes announced, none there
    EXPECT_EQ(trip.dtcFrames[2].PendingFrame, "");
    EXPECT_EQ(trip.samples.size(), 1u);
}

TEST(TripStreamDecoder, FreezeFramesPairDataWithTheLastHeader) {
    const sim::DeviceTime at{2012, 5, 29, 8, 0, 5};
    // 110 PIDs, more than a freeze frame's list keeps.
    std::vector<uint8_t> longList(110);
    for (size_t i = 0; i < longList.size(); ++i) longList[i] = static_cast<uint8_t>(i);
    TripBuilder builder = EngineTrip();
    builder
        .Record(3, {0xAB})  // no header before it
        .FreezeFrameBytes(at, {0x0C, 0x0D}, {0x0C, 0x80, 0x20})
        .FreezeFrameBytes(at, longList, {0x01})
        .End();
    TripStreamDecoder decoder = MakeTestDecoder();
    const TripRecord trip = FeedOneTrip(decoder, TripBlock(builder), DecodeResult::TripEnded).trip;

    ASSERT_EQ(trip.freezeFrames.size(), 3u);
    EXPECT_EQ(trip.freezeFrames[0].DateF, 0);
    EXPECT_EQ(trip.freezeFrames[0].framelist, "");
    EXPECT_EQ(trip.freezeFrames[0].frameval, "AB ");
    EXPECT_EQ(trip.freezeFrames[1].DateF, 20120529);
    EXPECT_EQ(trip.freezeFrames[1].TimeF, 8 * 3600 + 5);
    EXPECT_EQ(trip.freezeFrames[1].framelist, "0C 0D ");
    EXPECT_EQ(trip.freezeFrames[1].frameval, "0C 80 20 ");
    // A list longer than FreezeFrame's framelist keeps its first 100 PIDs.
    EXPECT_EQ(trip.freezeFrames[2].framelist, BytesToHexText(longList.data(), 100));
}

// A trip split into two blocks at every possible point decodes as it does in one block: split
// records, a split trip-end record, a block ending right after a record. The sequence byte wraps.
TEST(TripStreamDecoder, TripSplitAnywhereAcrossTwoBlocksDecodesTheSame) {
    TripBuilder builder = EngineTrip();
    builder.SampleBytes(RunningSample(10)).TroubleCodes({0x0143}, {0x0101}).SampleBytes(RunningSample(70));
    builder.SampleBytes(RunningSample(0)).End();
    // Sequence 0xFF, so the continuation's 0x00 checks that the byte wraps.
    const std::vector<uint8_t> whole = TripBlock(builder, 0xFF);
    TripStreamDecoder reference = MakeTestDecoder();
    const TripRecord expected = FeedOneTrip(reference, whole, DecodeResult::TripEnded).trip;
    ASSERT_EQ(expected.samples.size(), 3u);

    // Splits begin one byte past the header, so the first block always holds the header and at
    // least one stream byte.
    const size_t streamStart = builder.HeaderBytes(0).size();
    for (size_t split = streamStart + 1; split < whole.size(); ++split) {
        SCOPED_TRACE(testing::Message() << "split at " << split);
        TripStreamDecoder decoder = MakeTestDecoder();
        const BlockOutcome first = decoder.FeedBlock(Slice(whole, 0, split));
        // Half a trip hands nothing out and waits for its continuation.
        ASSERT_EQ(first.result, DecodeResult::NeedMoreData);
        EXPECT_TRUE(first.trips.empty());
        const TripRecord trip =
            FeedOneTrip(decoder, ContinuationBlock(0x00, Slice(whole, split, whole.size())), DecodeResult::TripEnded)
                .trip;
        ASSERT_EQ(trip.samples.size(), expected.samples.size());
        for (size_t i = 0; i < trip.samples.size(); ++i) EXPECT_EQ(trip.samples[i].Flow, expected.samples[i].Flow);
        ASSERT_EQ(trip.dtcFrames.size(), 1u);
        EXPECT_EQ(trip.dtcFrames[0].PendingFrame, expected.dtcFrames[0].PendingFrame);
        EXPECT_EQ(trip.TimeE, expected.TimeE);
        EXPECT_EQ(trip.MaxSpeed, 70);
    }
}

// The same with erased flash after the trip, so that every continuation block is long: the record
// across the join is decoded from its joined copy and the rest of the block where it lies. A
// freeze-frame header across the join still pairs with its data record; one whose data record is
// only completed by the next block gets the empty header, as records of different blocks do.
TEST(TripStreamDecoder, LongContinuationBlocksSplitAnywhereDecodeTheSame) {
    TripBuilder builder = EngineTrip();
    for (int i = 0; i < 30; ++i) builder.SampleBytes(RunningSample(static_cast<uint8_t>(3 * i)));
    const size_t streamStart = builder.HeaderBytes(0).size();
    // frameHeaderEnd and frameDataEnd bound the splits where the freeze-frame header record lies
    // whole in the first block while its data record ends in the next.
    const size_t frameHeaderEnd = streamStart + builder.StreamBytes().size() + 2 + 7 + 2;
    builder.FreezeFrameBytes({2012, 5, 29, 8, 0, 30}, {0x0C, 0x0D}, std::vector<uint8_t>(250, 0x5A));
    const size_t frameDataEnd = streamStart + builder.StreamBytes().size();
    builder.TroubleCodes({0x0143}, {0x0101});
    for (int i = 0; i < 30; ++i) builder.SampleBytes(RunningSample(static_cast<uint8_t>(90 - 3 * i)));
    builder.End();
    std::vector<uint8_t> whole = TripBlock(builder, 0x41);
    const size_t tripBytes = whole.size();
    // 300 bytes of erased flash after the trip, so every continuation block is long.
    whole.resize(tripBytes + 300, 0xFF);
    TripStreamDecoder reference = MakeTestDecoder();
    const TripRecord expected = FeedOneTrip(reference, whole, DecodeResult::TripEnded).trip;
    ASSERT_EQ(expected.samples.size(), 60u);
    ASSERT_EQ(expected.freezeFrames.size(), 1u);
    ASSERT_EQ(expected.freezeFrames[0].framelist, "0C 0D ");

    for (size_t split = streamStart + 1; split < tripBytes; ++split) {
        SCOPED_TRACE(testing::Message() << "split at " << split);
        TripStreamDecoder decoder = MakeTestDecoder();
        // The header goes out with sequence 0x41, so the continuation carries 0x42.
        ASSERT_EQ(decoder.FeedBlock(Slice(whole, 0, split)).result, DecodeResult::NeedMoreData);
        const TripRecord trip =
            FeedOneTrip(decoder, ContinuationBlock(0x42, Slice(whole, split, whole.size())), DecodeResult::TripEnded)
                .trip;
        ASSERT_EQ(trip.samples.size(), expected.samples.size());
        for (size_t i = 0; i < trip.samples.size(); ++i) {
            EXPECT_EQ(trip.samples[i].Flow, expected.samples[i].Flow);
            EXPECT_EQ(trip.samples[i].Speed, expected.samples[i].Speed);
        }
        ASSERT_EQ(trip.freezeFrames.size(), 1u);
        const bool dataInTheNextBlock = split >= frameHeaderEnd && split < frameDataEnd;
        // A data record finished only by the next block loses its header, as records of different
        // blocks do.
        EXPECT_EQ(trip.freezeFrames[0].framelist, dataInTheNextBlock ? "" : expected.freezeFrames[0].framelist);
        EXPECT_EQ(trip.freezeFrames[0].frameval, expected.freezeFrames[0].frameval);
        ASSERT_EQ(trip.dtcFrames.size(), 1u);
        EXPECT_EQ(trip.dtcFrames[0].SaveFrame, expected.dtcFrames[0].SaveFrame);
        EXPECT_EQ(trip.dtcFrames[0].PendingFrame, expected.dtcFrames[0].PendingFrame);
        EXPECT_EQ(trip.DateE, expected.DateE);
        EXPECT_EQ(trip.TimeE, expected.TimeE);
        // Exact equality: the figures must not depend on where the split falls.
        EXPECT_EQ(trip.Distance, expected.Distance);
        EXPECT_EQ(trip.MaxSpeed, 90);
    }
}

TEST(TripStreamDecoder, DecodeBlockLeavesTheUnconsumedBytesAtTheFront) {
    TripBuilder builder = EngineTrip();
    // The record announces 3 bytes but only one follows.
    builder.SampleBytes(RunningSample(10)).RawBytes({0x00, 0x03, 0x0C});  // a sample cut after one byte
    std::vector<uint8_t> buffer = TripBlock(builder);
    size_t length = buffer.size();
    TripRecord trip;
    TripStreamDecoder decoder = MakeTestDecoder();
    // length is in and out: it comes back as the count of bytes left undecoded.
    EXPECT_EQ(decoder.DecodeBlock(trip, buffer.data(), length, true), DecodeResult::NeedMoreData);
    // The three bytes of the cut sample are moved to the front, ready to be joined with the next
    // block.
    ASSERT_EQ(length, 3u);
    EXPECT_EQ(Slice(buffer, 0, 3), (std::vector<uint8_t>{0x00, 0x03, 0x0C}));
    EXPECT_EQ(trip.samples.size(), 1u);
}

TEST(TripStreamDecoder, WrongSequenceByteCutsTheOpenTripAndTheBlockMayStartTheNext) {
    TripBuilder first = EngineTrip();
    first.SampleBytes(RunningSample(10)).SampleBytes(RunningSample(20));
    TripBuilder second = EngineTrip();
    second.Start({2012, 5, 29, 9, 0, 0}).SampleBytes(RunningSample(30)).End();

    TripStreamDecoder decoder = MakeTestDecoder();
    // The first trip has no End and uses sequence 4, so a continuation with 5 is expected next.
    EXPECT_EQ(decoder.FeedBlock(TripBlock(first, 4)).result, DecodeResult::NeedMoreData);
    // A header with sequence 9 cuts the open trip, marks it incomplete and starts the second trip
    // in the same block.
    const BlockOutcome outcome = decoder.FeedBlock(TripBlock(second, 9));
    EXPECT_EQ(outcome.result, DecodeResult::TripEnded);
    ASSERT_EQ(outcome.trips.size(), 2u);
    EXPECT_EQ(outcome.trips[0].result, DecodeResult::TripCut);
    EXPECT_EQ(outcome.trips[0].trip.TimeF, kStartTime);
    EXPECT_EQ(outcome.trips[0].trip.samples.size(), 2u);
    EXPECT_EQ(outcome.trips[0].trip.TimeE, kStartTime + 2);  // finished as cut
    EXPECT_TRUE(outcome.trips[0].trip.incomplete) << "its continuation never came";
    EXPECT_EQ(outcome.trips[1].result, DecodeResult::TripEnded);
    EXPECT_FALSE(outcome.trips[1].trip.incomplete);
    EXPECT_EQ(outcome.trips[1].trip.TimeF, 9 * 3600);

    // A block that is neither the continuation nor a trip start: the open trip is cut, nothing else.
    EXPECT_EQ(decoder.FeedBlock(TripBlock(first, 4)).result, DecodeResult::NeedMoreData);
    // Sequence 6 is neither the expected 5 nor a header, so the open trip is cut and the block
    // yields nothing more.
    const BlockOutcome stray = decoder.FeedBlock(ContinuationBlock(6, RunningSample(1)));
    EXPECT_EQ(stray.result, DecodeResult::NotAHeader);
    ASSERT_EQ(stray.trips.size(), 1u);
    EXPECT_EQ(stray.trips[0].result, DecodeResult::TripCut);
    EXPECT_TRUE(decoder.ExpectingTripStart());
}

// A stored trip is decoded whole all the same, so that a save after the stored one was deleted can
// store it again; it is handed out as stored, with the stored identity.
TEST(TripStreamDecoder, StoredTripIsDecodedWholeAndHandedOutAsStored) {
    TripBuilder stored = EngineTrip();
    for (int i = 0; i < 40; ++i) stored.SampleBytes(RunningSample(50));
    stored.End();
    const std::vector<uint8_t> whole = TripBlock(stored, 1);
    // The decoder is told a trip starting at this date and time is already stored.
    TripStreamDecoder decoder = MakeTestDecoder({{kStartDate, kStartTime}});

    // The trip comes in three blocks with sequences 1, 2 and 3.
    EXPECT_EQ(decoder.FeedBlock(Slice(whole, 0, 100)).result, DecodeResult::NeedMoreData);
    EXPECT_EQ(decoder.FeedBlock(ContinuationBlock(2, Slice(whole, 100, 150))).result, DecodeResult::NeedMoreData);
    const TripRecord trip =
        FeedOneTrip(decoder, ContinuationBlock(3, Slice(whole, 150, whole.size())), DecodeResult::AlreadyStored).trip;
    // The ID and vehicle name come from the stored entry MakeTestDecoder was given.
    EXPECT_EQ(trip.ID, 7);
    EXPECT_EQ(trip.Vehicle, "Stored car");
    EXPECT_EQ(trip.samples.size(), 40u);
    EXPECT_EQ(trip.MaxSpeed, 50);
    EXPECT_FALSE(trip.incomplete);
}

TEST(TripStreamDecoder, TripEndWithoutItsMarkerKeepsTheDevicesEndAndNoFigures) {
    TripBuilder builder = EngineTrip();
    // The end record carries the device's end time but not the marker that End writes.
    builder.SampleBytes(RunningSample(40)).SampleBytes({0x00, 0x00, 0x00}).EndAt({2012, 5, 29, 9, 15, 0}, "TRIPENX");
    TripStreamDecoder decoder = MakeTestDecoder();
    const TripRecord trip = FeedOneTrip(decoder, TripBlock(builder), DecodeResult::TripEnded).trip;
    EXPECT_EQ(trip.DateE, 20120529);
    EXPECT_EQ(trip.TimeE, 9 * 3600 + 15 * 60);
    EXPECT_EQ(trip.samples.size(), 2u);  // the engine-off sample stays
    // No figures are computed, so the 40 km/h sample leaves MaxSpeed at 0.
    EXPECT_EQ(trip.MaxSpeed, 0);
}

TEST(TripStreamDecoder, BytesAfterTheTripEndInTheSameBlockAreNotDecoded) {
    TripBuilder first = EngineTrip();
    first.SampleBytes(RunningSample(10)).End();
    std::vector<uint8_t> block = TripBlock(first);
    const std::vector<uint8_t> second = TripBlock(EngineTrip().SampleBytes(RunningSample(20)).End());
    // A second whole trip appended to the same block after the first trip's end.
    block.insert(block.end(), second.begin(), second.end());
    TripStreamDecoder decoder = MakeTestDecoder();
    // Decoding stops at the first trip end, so only that trip, with its one sample, is handed out.
    EXPECT_EQ(FeedOneTrip(decoder, block, DecodeResult::TripEnded).trip.samples.size(), 1u);
}

}  // namespace
}  // namespace odrik
