/*
 * Pins down the bytes TripBuilder produces: header fields at fixed offsets, records in the order
 * they are added, a trip clock that advances with samples and the period, and samples encoded
 * through the PID table. The same file checks the helpers for trouble-code texts, BCD and the
 * device calendar. The PID-table test reads its output back through test::WalkTrip rather than
 * through the builder.
 */
#include <gtest/gtest.h>

#include <string>

#include "SimTestSupport.h"
#include "TripFileWriter.h"

namespace odrik::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// There is no bounds check, so callers keep from + count within the bytes.
Bytes Slice(const Bytes& bytes, size_t from, size_t count) {
    return Bytes(bytes.begin() + static_cast<ptrdiff_t>(from), bytes.begin() + static_cast<ptrdiff_t>(from + count));
}

TEST(TripBuilder, HeaderHoldsEveryFieldAtItsOffset) {
    TripBuilder trip;
    trip.Start({2009, 3, 7, 14, 5, 9})
        .Period(0x15)
        .Protocol(0x07)
        .Vin("1HGCM82633A004352")
        .Readiness({0x00, 0x01, 0xCC, 0x02, 0x07, 1, 1, 1, 1, 1, 1, 1})
        .Thresholds({11, 12, 13, 14, 15, 16, 40})
        .Pids({0x01, 0x0C, 0x0D, 0x10});
    const Bytes header = trip.HeaderBytes(0x2A);

    // The header is 53 fixed bytes plus one byte per PID, and there are four PIDs here.
    ASSERT_EQ(header.size(), 53u + 4u);
    EXPECT_EQ(std::string(header.begin(), header.begin() + 5), "ODREC");
    // The value passed to HeaderBytes lands at offset 6.
    EXPECT_EQ(header[6], 0x2A);
    // second, minute, hour, weekday (a Saturday), day, month, year - 2000, all BCD
    EXPECT_EQ(Slice(header, 7, 7), (Bytes{0x09, 0x05, 0x14, 0x07, 0x07, 0x03, 0x09}));
    // The layout: period at 14, protocol at 15, the 17 VIN bytes at 16..32, readiness from 33,
    // thresholds at 45..51 and the PID count at 52.
    EXPECT_EQ(header[14], 0x15);
    EXPECT_EQ(header[15], 0x07);
    EXPECT_EQ(std::string(header.begin() + 16, header.begin() + 33), "1HGCM82633A004352");
    // Twelve readiness bytes are given, but only the first five are checked here.
    EXPECT_EQ(Slice(header, 33, 5), (Bytes{0x00, 0x01, 0xCC, 0x02, 0x07}));
    EXPECT_EQ(Slice(header, 45, 7), (Bytes{11, 12, 13, 14, 15, 16, 40}));
    EXPECT_EQ(header[52], 4);
    EXPECT_EQ(Slice(header, 53, 4), (Bytes{0x01, 0x0C, 0x0D, 0x10}));
}

TEST(TripBuilder, VinVariants) {
    TripBuilder trip;
    // The same builder is reused below, and each call replaces only the VIN or the magic tag it
    // sets.
    EXPECT_EQ(trip.NoVin().HeaderBytes(0)[16], 0xFF);
    const Bytes shortVin = trip.Vin("ABC").HeaderBytes(0);
    // A shorter VIN is followed by zero bytes.
    EXPECT_EQ(Slice(shortVin, 16, 4), (Bytes{'A', 'B', 'C', 0x00}));
    std::array<uint8_t, kVinLength> invalid{};
    invalid.fill('-');
    // VinBytes stores the bytes as given, and offset 20 is the fifth VIN byte.
    EXPECT_EQ(trip.VinBytes(invalid).HeaderBytes(0)[20], '-');
    const Bytes noHeader = trip.Magic("ODREX").HeaderBytes(0);
    EXPECT_EQ(std::string(noHeader.begin(), noHeader.begin() + 5), "ODREX");
}

TEST(TripBuilder, RecordsAreWrittenInStreamOrder) {
    TripBuilder trip;
    trip.Start({2012, 5, 29, 8, 0, 0}).Pids({0x0D});
    trip.SampleBytes({0x32})
        .TroubleCodes({0x0143, 0x0200}, {})
        .FreezeFrameBytes({2012, 5, 29, 8, 0, 1}, {0x0C, 0x0D}, {0x0C, 0x80, 0x28})
        .Record(7, {0xAB})
        .RawBytes({0x00, 0x05})
        .EndAt({2012, 5, 29, 8, 0, 2});

    // Each record is type, length, then body. The codes body is 15 bytes: 7 time bytes, 0x55 with
    // 4 stored-code bytes, then 0xAA with a count of 0. The end record has no length byte: 7 time
    // bytes and "TRIPEND".
    const Bytes expected = {0x00, 0x01, 0x32,                                      // sample
                            0x01, 0x0F, 0x01, 0x00, 0x08, 0x03, 0x29, 0x05, 0x12,  // codes at 08:00:01 (a Tuesday)
                            0x55, 0x04, 0x01, 0x43, 0x02, 0x00, 0xAA, 0x00,        //   stored 01 43 02 00, no pending
                            0x02, 0x09, 0x01, 0x00, 0x08, 0x03, 0x29, 0x05, 0x12, 0x0C, 0x0D,  // freeze-frame header
                            0x03, 0x03, 0x0C, 0x80, 0x28,                                      // freeze-frame data
                            0x07, 0x01, 0xAB,                                                  // unknown type
                            0x00, 0x05,                                                        // raw: a cut record
                            0x04, 0x02, 0x00, 0x08, 0x03, 0x29, 0x05, 0x12, 'T',  'R',  'I',  'P', 'E', 'N', 'D'};
    EXPECT_EQ(trip.StreamBytes(), expected);
}

TEST(TripBuilder, ClockAndEndFollowSamplesAndPeriod) {
    struct Case {
        uint8_t period;
        int samples;
        DeviceTime start;
        DeviceTime end;
    };
    const Case cases[] = {
        {0x10, 20, {2012, 12, 31, 23, 59, 50}, {2013, 1, 1, 0, 0, 10}},
        {0x07, 10, {2012, 5, 29, 8, 0, 0}, {2012, 5, 29, 8, 0, 7}},
        {0x20, 3, {2012, 2, 28, 23, 59, 59}, {2012, 2, 29, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        TripBuilder trip;
        // From start to end: 20 s for 20 samples at 0x10, 7 s for 10 samples at 0x07, and 6 s for
        // 3 samples at 0x20. The first case crosses into a new year and the third into a leap day.
        trip.Start(c.start).Period(c.period).Pids({0x0D});
        for (int i = 0; i < c.samples; ++i) {
            trip.SampleBytes({0});
        }
        trip.End();
        const Bytes& stream = trip.StreamBytes();
        // The end record is the last 15 bytes: the type, then a 14-byte body.
        const Bytes endBody(stream.end() - 14, stream.end());
        EXPECT_EQ(trip.Clock(), c.end);
        EXPECT_EQ(*(stream.end() - 15), 0x04);
        const std::array<uint8_t, 7> endTime = RecordTimeBytes(c.end);
        EXPECT_EQ(Slice(endBody, 0, 7), Bytes(endTime.begin(), endTime.end()));
        EXPECT_EQ(std::string(endBody.begin() + 7, endBody.end()), "TRIPEND");
    }
}

TEST(TripBuilder, SpeedsAndEngineOffTailEncodeThroughThePidTable) {
    TripBuilder trip;
    // EngineOffTail(2) adds two samples after the three speeds, which makes five in all.
    trip.Pids({0x01, 0x0C, 0x0D, 0x10}).Speeds({0, 10, 50}).EngineOffTail(2);
    const std::vector<test::WalkedRecord> records = test::WalkTrip([&] {
        // The header (ID 0) is joined to the stream, because WalkTrip expects the two together.
        Bytes content = trip.HeaderBytes(0);
        content.insert(content.end(), trip.StreamBytes().begin(), trip.StreamBytes().end());
        return content;
    }());
    ASSERT_EQ(records.size(), 5u);
    const int speeds[] = {0, 10, 50, 0, 0};
    for (size_t i = 0; i < records.size(); ++i) {
        // Bodies follow the PID order 01, 0C, 0D, 10 with lengths 4, 2, 1 and 2, so the speed sits
        // at offset 6.
        ASSERT_EQ(records[i].body.size(), 9u);  // 4 + 2 + 1 + 2
        EXPECT_EQ(records[i].body[6], speeds[i]);
        // rpm is the two 0C bytes as a 16-bit value divided by 4, and MAF is the raw 16-bit 10
        // value. The three speed samples must idle at 700 rpm or more, and the tail must read
        // zero.
        const int rpm = (records[i].body[4] * 256 + records[i].body[5]) / 4;
        const int maf = records[i].body[7] * 256 + records[i].body[8];
        if (i < 3) {
            EXPECT_GE(rpm, 700);
            EXPECT_GT(maf, 0);
        } else {
            EXPECT_EQ(rpm, 0);
            EXPECT_EQ(maf, 0);
        }
    }
    EXPECT_EQ(trip.SampleCount(), 5);
}

TEST(TripBuilder, PidTableLengthsMatchTheirEncoders) {
    for (const SimPid& pid : SimPidTable()) {
        // Each table length must match what its encoder writes for a default EngineState.
        EXPECT_EQ(EncodePid(pid.id, EngineState{}).size(), pid.dataLength) << int(pid.id);
    }
    EXPECT_EQ(PidDataLength(0x0C), 2);
    EXPECT_EQ(PidDataLength(0xE0), 0);  // unknown: no data
    // Unknown PID 0xE0 takes no bytes, so the two speed bytes sit side by side.
    EXPECT_EQ(EncodeSample({0x0D, 0xE0, 0x0D}, EngineState{.speedKmh = 42}), (Bytes{42, 42}));
    // A PID the logger does not model still takes its bytes in a sample.
    EXPECT_EQ(PidDataLength(0x24), 4);
    // PID 0x24 has a table length of 4 and is written as four zero bytes.
    EXPECT_EQ(EncodeSample({0x0D, 0x24, 0x0D}, EngineState{.speedKmh = 42}), (Bytes{42, 0, 0, 0, 0, 42}));
}

TEST(TripBuilder, TroubleCodeTexts) {
    EXPECT_EQ(TroubleCode("P0143"), 0x0143);
    // The letter goes into the top two bits (P 0, C 1, B 2, U 3): C0035 gives 0x4000 | 0x0035 =
    // 0x4035, and B1342 gives 0x8000 | 0x1342 = 0x9342. Lower case is read too.
    EXPECT_EQ(TroubleCode("C0035"), 0x4035);
    EXPECT_EQ(TroubleCode("B1342"), 0x9342);
    EXPECT_EQ(TroubleCode("U0100"), 0xC100);
    EXPECT_EQ(TroubleCode("p2a0f"), 0x2A0F);
}

TEST(DeviceTime, CalendarAndBcd) {
    // Weekdays run from 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(Weekday({2009, 3, 7, 0, 0, 0}), 7);   // Saturday
    EXPECT_EQ(Weekday({2012, 5, 27, 0, 0, 0}), 1);  // Sunday
    EXPECT_EQ(AddSeconds({2012, 12, 31, 23, 59, 50}, 20), (DeviceTime{2013, 1, 1, 0, 0, 10}));
    // Negative seconds step back across the month into the leap day.
    EXPECT_EQ(AddSeconds({2012, 3, 1, 0, 0, 5}, -10), (DeviceTime{2012, 2, 29, 23, 59, 55}));
    EXPECT_TRUE(IsValid({2012, 2, 29, 23, 59, 59}));
    EXPECT_FALSE(IsValid({2013, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(IsValid({2012, 5, 29, 24, 0, 0}));
    // BCD keeps one decimal digit per nibble, so 59 is 0x59.
    EXPECT_EQ(ToBcd(59), 0x59);
    EXPECT_EQ(FromBcd(0x59), 59);
}

}  // namespace
}  // namespace odrik::sim
