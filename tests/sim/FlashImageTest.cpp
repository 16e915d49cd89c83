/*
 * Checks how the simulator's FlashImage lays trips out in sectors of 256-byte pages. A trip's
 * first sector starts with its header, whose sequence byte is the sector number. Each later sector
 * of the same trip starts with a sequence byte of its own, and unused space is filled with 0xFF.
 * The tests also cover the damage options, writing the trip file and splitting it back into
 * sectors with SplitTripFile. Finally, they check the random trip generator: the same seed gives
 * the same trips, trips are well formed, and over a few seeds every kind of trip appears.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "SimTestSupport.h"
#include "TripFileWriter.h"

namespace odrik::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// A trip whose header and stream together take `size` bytes (header 57 bytes, samples of 4).
TripBuilder TripOfSize(size_t size) {
    TripBuilder trip;
    trip.Pids({0x01, 0x0C, 0x0D, 0x10});
    // With PIDs 01, 0C, 0D and 10, a sample holds 4+2+1+2 = 9 data bytes and takes 11 bytes of
    // stream. For size 600: 49 samples take 539 bytes and 4 zero bytes pad to 600.
    const size_t samples = (size - 57) / 11;
    for (size_t i = 0; i < samples; ++i) {
        // The 0D byte follows i, wrapping past 255, so consecutive samples differ.
        trip.SampleBytes({0, 0, 0, 0, 0x0B, 0xB8, static_cast<uint8_t>(i), 0, 0x64});
    }
    trip.RawBytes(Bytes(size - 57 - samples * 11, 0x00));
    return trip;
}

// The exact bytes that a trip's first sector should begin with.
Bytes Content(const TripBuilder& trip, uint8_t sequence) {
    Bytes content = trip.HeaderBytes(sequence);
    content.insert(content.end(), trip.StreamBytes().begin(), trip.StreamBytes().end());
    return content;
}

TEST(FlashImage, ShortTripFillsWholePagesOfOneSector) {
    FlashImage flash;
    TripBuilder trip;
    trip.Speeds({0, 20, 40}).End();
    // AddTrip returns the index of the trip's first sector.
    EXPECT_EQ(flash.AddTrip(trip), 0u);
    EXPECT_EQ(flash.AddTrip(trip), 1u);

    ASSERT_EQ(flash.Sectors().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Sector& sector = flash.Sectors()[i];
        const Bytes content = Content(trip, static_cast<uint8_t>(i));
        // Sectors keep only the whole pages they use: a short trip takes a single page.
        ASSERT_EQ(sector.size(), 256u);
        EXPECT_TRUE(std::equal(content.begin(), content.end(), sector.begin()));
        EXPECT_EQ(sector[6], i);  // the header's sequence byte is the sector number
        EXPECT_TRUE(std::all_of(sector.begin() + static_cast<ptrdiff_t>(content.size()), sector.end(),
                                [](uint8_t b) { return b == 0xFF; }));
    }
}

// With one page per sector, 600 bytes split as 256 in the first sector, 255 after a sequence byte,
// and the remaining 89.
TEST(FlashImage, LongTripContinuesWithSequenceBytes) {
    // Sectors of one page: 256 + 255 + 89 bytes of content.
    FlashImage flash(1);
    const TripBuilder trip = TripOfSize(600);
    flash.AddTrip(TripBuilder(trip).Sequence(0xFE));

    ASSERT_EQ(flash.Sectors().size(), 3u);
    EXPECT_EQ(flash.Sectors()[0][6], 0xFE);
    EXPECT_EQ(flash.Sectors()[1][0], 0xFF);
    EXPECT_EQ(flash.Sectors()[2][0], 0x00);  // wraps modulo 256
    // Joining the sectors gives back the content, followed by the 0xFF fill.
    const Bytes joined = test::JoinTripSectors(flash.Sectors());
    const Bytes content = Content(trip, 0xFE);
    EXPECT_TRUE(std::equal(content.begin(), content.end(), joined.begin()));
    EXPECT_EQ(joined[content.size()], 0xFF);
}

TEST(FlashImage, TripThatExactlyFillsASectorNeedsNoContinuation) {
    FlashImage flash(1);
    // 256 bytes fill one sector exactly. With 257, the last byte needs a second sector, whose
    // sequence byte 2 continues from the header's 1.
    flash.AddTrip(TripOfSize(256));
    EXPECT_EQ(flash.Sectors().size(), 1u);
    flash.AddTrip(TripOfSize(257));
    ASSERT_EQ(flash.Sectors().size(), 3u);
    EXPECT_EQ(flash.Sectors()[2][0], 2);
}

TEST(FlashImage, Damage) {
    FlashImage flash(1);
    const TripBuilder trip = TripOfSize(800);
    TripDamage wrongSequence;
    wrongSequence.wrongSequence = TripDamage::WrongSequence{2, 0x77};
    // Wrong-sequence damage rewrites the sequence byte of the trip's sector 2, which would
    // otherwise be 2.
    flash.AddTrip(trip, wrongSequence);
    TripDamage cut;
    cut.keepSectors = 2;
    flash.AddTrip(trip, cut);
    // 800 bytes take 4 one-page sectors (256+255+255+34). The cut trip keeps sectors 4 and 5, and
    // the short trip adds sector 6, making 7 in all.
    flash.AddTrip(TripOfSize(100), cut);  // shorter than what is kept: unchanged

    ASSERT_EQ(flash.Sectors().size(), 4u + 2u + 1u);
    EXPECT_EQ(flash.Sectors()[1][0], 1);
    EXPECT_EQ(flash.Sectors()[2][0], 0x77);
    EXPECT_EQ(flash.Sectors()[3][0], 3);
    const Bytes content = Content(trip, 4);
    // Sector 5 is the cut trip's second sector: after its sequence byte it holds content bytes 256
    // to 510.
    EXPECT_TRUE(std::equal(flash.Sectors()[5].begin() + 1, flash.Sectors()[5].end(), content.begin() + 256));
    EXPECT_EQ(flash.Sectors()[6][6], 6);
}

TEST(FlashImage, TripFileRoundTripsThroughTheImportSplit) {
    test::TempFolder folder;
    FlashImage flash;
    // 70000 bytes: 65536 fill the first 256-page sector. The remaining 4464 plus one sequence byte
    // take 18 pages, or 4608 bytes.
    flash.AddTrip(TripOfSize(70000));  // two sectors of 256 pages, the second partly used
    flash.AddTrip(TripOfSize(300));
    std::string error;
    ASSERT_TRUE(flash.WriteTripFile(folder.File("trips.dat"), error)) << error;

    const Bytes file = test::ReadBytes(folder.File("trips.dat"));
    EXPECT_EQ(file, flash.TripFileBytes());
    EXPECT_EQ(file.size(), 65536u + 4608u + 256u + 256u);  // 4464 bytes + sequence byte; 300 bytes
    EXPECT_EQ(SplitTripFile(file), flash.Sectors());
    // Writing into a folder that does not exist fails, and the error names the path.
    EXPECT_FALSE(flash.WriteTripFile(folder.File("missing/trips.dat"), error));
    EXPECT_NE(error.find("missing/trips.dat"), std::string::npos);
}

TEST(FlashImage, ImportSplitRules) {
    auto page = [](char first) {
        Bytes bytes(256, 0x11);
        // A page starting with "ODREC" starts a trip for the split; any other page continues one.
        if (first == 'O') {
            std::copy_n("ODREC", 5, bytes.begin());
        }
        return bytes;
    };
    Bytes file;
    auto append = [&](const Bytes& bytes) { file.insert(file.end(), bytes.begin(), bytes.end()); };
    append(page('x'));  // before the first trip header: skipped
    append(page('O'));
    for (int i = 0; i < 299; ++i) {
        append(page('x'));
    }
    // The first trip's 300 pages split into 256 + 44. This header page alone makes the third
    // sector.
    append(page('O'));
    append(Bytes(100, 0x22));  // incomplete last page: dropped

    const std::vector<Sector> sectors = SplitTripFile(file);
    ASSERT_EQ(sectors.size(), 3u);
    EXPECT_EQ(sectors[0].size(), 256u * 256u);
    EXPECT_EQ(sectors[1].size(), 44u * 256u);
    EXPECT_EQ(sectors[2].size(), 256u);
}

TEST(RandomTrips, DaysSpanAndLastStartShiftTheSameTrips) {
    RandomTripOptions weeks;
    weeks.days = 28;
    const std::vector<TripBuilder> spread = GenerateTrips(0, 9, weeks);
    ASSERT_GT(spread.size(), 10u);
    const int64_t first = ToEpochSeconds(weeks.firstStart);
    EXPECT_LT(ToEpochSeconds(spread.back().StartTime()), first + 28 * 86400);
    // The last trip's clock plus 20 hours reaches at least 50 hours before the span's end, so the
    // trips fill the 28 days.
    EXPECT_GE(ToEpochSeconds(AddSeconds(spread.back().Clock(), 20 * 3600)), first + 28 * 86400 - 50 * 3600);

    // Setting lastStart pins the last trip's start. Every trip moves by the same number of seconds
    // and keeps its stream size.
    weeks.lastStart = DeviceTime{2026, 12, 16, 7, 45, 0};
    const std::vector<TripBuilder> shifted = GenerateTrips(0, 9, weeks);
    ASSERT_EQ(shifted.size(), spread.size());
    EXPECT_EQ(shifted.back().StartTime(), *weeks.lastStart);
    const int64_t shift = ToEpochSeconds(shifted.front().StartTime()) - ToEpochSeconds(spread.front().StartTime());
    for (size_t i = 0; i < spread.size(); ++i) {
        EXPECT_EQ(ToEpochSeconds(shifted[i].StartTime()) - ToEpochSeconds(spread[i].StartTime()), shift);
        EXPECT_EQ(shifted[i].StreamBytes().size(), spread[i].StreamBytes().size());
    }
}

TEST(RandomTrips, SameSeedSameTripsAndEveryTripWellFormed) {
    const FlashImage first = GenerateFlash(6, 42);
    EXPECT_EQ(first.Sectors(), GenerateFlash(6, 42).Sectors());
    EXPECT_NE(first.Sectors(), GenerateFlash(6, 43).Sectors());

    const std::vector<TripBuilder> trips = GenerateTrips(6, 42);
    size_t sampleLength = 0;
    // A sample record's body is as long as the default PIDs' data lengths together.
    for (const uint8_t pid : DefaultLoggedPids()) {
        sampleLength += PidDataLength(pid);
    }
    for (const TripBuilder& trip : trips) {
        Bytes content = trip.HeaderBytes(0);
        content.insert(content.end(), trip.StreamBytes().begin(), trip.StreamBytes().end());
        const std::vector<test::WalkedRecord> records = test::WalkTrip(content);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().type, 4);
        // The final record is of type 4, and its body from offset 7 on reads TRIPEND.
        EXPECT_EQ(std::string(records.back().body.begin() + 7, records.back().body.end()), "TRIPEND");
        int samples = 0;
        for (const test::WalkedRecord& record : records) {
            if (record.type == 0) {
                ++samples;
                EXPECT_EQ(record.body.size(), sampleLength);
            }
        }
        EXPECT_EQ(samples, trip.SampleCount());
        EXPECT_GE(samples, 90);
    }
    // Successive trips never overlap.
    for (size_t i = 1; i < trips.size(); ++i) {
        // Each trip starts after the previous trip's clock.
        EXPECT_GT(ToEpochSeconds(trips[i].StartTime()), ToEpochSeconds(trips[i - 1].Clock()));
    }
}

TEST(RandomTrips, VaryAcrossSeeds) {
    // Over a few seeds the generator produces every kind of trip the program has to handle.
    bool longTrip = false;
    bool noVin = false;
    bool troubleCodes = false;
    bool freezeFrame = false;
    bool hardBraking = false;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        FlashImage flash;
        for (const TripBuilder& trip : GenerateTrips(8, seed)) {
            const size_t sectorsBefore = flash.Sectors().size();
            flash.AddTrip(trip);
            // A trip that added more than one sector counts as long.
            longTrip = longTrip || flash.Sectors().size() - sectorsBefore > 1;
            Bytes content = trip.HeaderBytes(0);
            // The test takes 0xFF at header offset 16 as a trip without a VIN.
            noVin = noVin || content[16] == 0xFF;
            content.insert(content.end(), trip.StreamBytes().begin(), trip.StreamBytes().end());
            int previousSpeed = 0;
            for (const test::WalkedRecord& record : test::WalkTrip(content)) {
                troubleCodes = troubleCodes || record.type == 1;
                freezeFrame = freezeFrame || record.type == 3;
                if (record.type == 0) {
                    // Speed is at body offset 8 because the 9 bytes of 01, 04, 05 and 0C come
                    // before it.
                    const int speed = record.body[8];  // after 01 (4), 04, 05, 0C (2)
                    // A drop of 15 or more between consecutive samples counts as hard braking.
                    // previousSpeed restarts at 0 for each trip.
                    hardBraking = hardBraking || previousSpeed - speed >= 15;
                    previousSpeed = speed;
                }
            }
        }
    }
    EXPECT_TRUE(longTrip);
    EXPECT_TRUE(noVin);
    EXPECT_TRUE(troubleCodes);
    EXPECT_TRUE(freezeFrame);
    EXPECT_TRUE(hardBraking);
}

}  // namespace
}  // namespace odrik::sim
