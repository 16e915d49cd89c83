/*
 * Checks the helpers that turn trip values into text and back, and that move dates forward or
 * back. Dates are yyyymmdd integers and times are seconds of the day. The tests cover date and
 * time texts, date-picker day numbers, adding seconds or months across day, month and year ends,
 * and spaced hex text for byte lists. They also cover number trimming, width cutting and
 * wide/narrow text conversion. The last test checks the default state of a trip record.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "core/base/TripEncodings.h"
#include "core/trip/TripRecord.h"

namespace odrik {
namespace {

TEST(TripEncodings, DateAndTimeTexts) {
    // 3661 seconds is 1 h, 1 min and 1 s, so the time part reads 01:01:01 after the date.
    EXPECT_EQ(FormatDateTime(3661, 20120529), "2012-05-29 01:01:01");
    EXPECT_EQ(FormatDate(20090307), "2009-03-07");
    // 90000 is 86400 + 3600, so a time of more than a day shows only what is left past the whole
    // day: 01:00:00.
    EXPECT_EQ(FormatTime(90000), "01:00:00");
    EXPECT_EQ(FormatTime(86399), "23:59:59");
    EXPECT_EQ(DateTextToDateF("2012-05-29"), 20120529);
    EXPECT_EQ(DateTextToDateF("2012/05/29"), 20120529);
    // Only two-digit months and days are accepted; a one-digit month gives 0 rather than a guessed
    // date.
    EXPECT_EQ(DateTextToDateF("2012-5-29"), 0);
    EXPECT_EQ(DateTextToDateF(""), 0);
}

TEST(TripEncodings, DatePickerValues) {
    // Day 0 of a picker value is 1899-12-30, and whole days count on from there.
    EXPECT_EQ(OleDateToDateF(0.0), 18991230);
    EXPECT_EQ(OleDateToDateF(41058.75), 20120529);  // the fraction is the time of day
    EXPECT_EQ(FormatOleDate(41058.0), "2012-05-29");
    EXPECT_EQ(OleDateToDateF(std::numeric_limits<double>::quiet_NaN()), -10101);
    EXPECT_EQ(FormatOleDate(1e9), "-1--01--01");  // "%.2d" of -1
}

// Each case starts from a valid date and time, adds the seconds, and expects the carried date and
// time.
TEST(TripEncodings, AddSecondsCarriesAcrossTheCalendar) {
    struct Case {
        int64_t seconds;
        int32_t date, time, wantDate, wantTime;
    };
    const Case cases[] = {
        {3600, 20121231, 86000, 20130101, 3200},    // past midnight into a new year
        {86400, 20120228, 0, 20120229, 0},          // leap day
        {86400, 20130228, 0, 20130301, 0},          // no leap day
        {86400, 20000228, 43200, 20000229, 43200},  // divisible by 400: leap
        {86400, 21000228, 0, 21000301, 0},          // divisible by 100 only: no leap
        {-1, 20120301, 0, 20120229, 86399},         // negative seconds back over a month end
        {-86400 * 366, 20130101, 10, 20120101, 10}, {0, 20120529, 3661, 20120529, 3661},
        {31 * 86400, 20120131, 0, 20120302, 0},
    };
    for (const auto& c : cases) {
        int32_t date = c.date, time = c.time;
        EXPECT_TRUE(AddSecondsToDateTime(c.seconds, date, time)) << c.date << " " << c.seconds;
        EXPECT_EQ(date, c.wantDate) << c.date << " " << c.seconds;
        EXPECT_EQ(time, c.wantTime) << c.date << " " << c.seconds;
    }
}

// When the target month is shorter, the day is clamped to its last day, as 2024-01-31 plus one
// month gives 2024-02-29.
TEST(TripEncodings, MonthsAddedStayWithinTheMonth) {
    struct Case {
        int32_t date, months, expected;
    };
    for (const Case& c : {Case{20240131, 1, 20240229}, Case{20230131, 1, 20230228}, Case{20231115, 3, 20240215},
                          Case{20231231, 12, 20241231}, Case{20240229, 12, 20250228}}) {
        EXPECT_EQ(AddMonthsToDate(c.date, c.months), c.expected) << c.date << " + " << c.months;
    }
    // 2023 is not a leap year and 2024 is, so the day counts differ by 365 and then 366.
    EXPECT_EQ(DaysSince1970(20240101) - DaysSince1970(20230101), 365);
    EXPECT_EQ(DaysSince1970(20250101) - DaysSince1970(20240101), 366);
}

TEST(TripEncodings, AddSecondsLeavesAnInvalidStartUnchanged) {
    for (auto [date, time] :
         {std::pair{20120230, 0}, {20121301, 0}, {20120100, 0}, {20120529, 86400}, {0, 0}, {20120529, -1}}) {
        int32_t d = date, t = time;
        // The call returns false and must leave both the date and the time exactly as they were.
        EXPECT_FALSE(AddSecondsToDateTime(60, d, t)) << date << " " << time;
        EXPECT_EQ(d, date);
        EXPECT_EQ(t, time);
    }
}

TEST(TripEncodings, HexTextRoundTripsWithOrWithoutTheFinalBlank) {
    const std::vector<uint8_t> bytes{0x0C, 0x0D, 0x10, 0xFF, 0x00};
    EXPECT_EQ(BytesToHexText(bytes), "0C 0D 10 FF 00 ");
    std::vector<uint8_t> out;
    EXPECT_TRUE(HexTextToBytes("0C 0D 10 FF 00 ", out));
    EXPECT_EQ(out, bytes);
    // `out` already holds five bytes here; a second decode replaces them rather than appending.
    EXPECT_TRUE(HexTextToBytes("0D 10", out));
    EXPECT_EQ(out, (std::vector<uint8_t>{0x0D, 0x10}));
    // Lower-case digits are read as well.
    EXPECT_TRUE(HexTextToBytes("ab", out));
    EXPECT_EQ(out, (std::vector<uint8_t>{0xAB}));
    EXPECT_TRUE(HexTextToBytes("", out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(BytesToHexText({}), "");
}

TEST(TripEncodings, HexTextOfEveryByteValueIsItsPrintfText) {
    std::vector<uint8_t> all(256);
    std::string expected;
    for (int value = 0; value < 256; ++value) {
        all[static_cast<size_t>(value)] = static_cast<uint8_t>(value);
        char text[8];
        std::snprintf(text, sizeof text, "%.2X ", value);
        expected += text;
    }
    const std::string encoded = BytesToHexText(all);
    EXPECT_EQ(encoded, expected);
    // Each byte takes exactly three characters: two digits and a blank.
    EXPECT_EQ(encoded.size(), 3 * all.size());
    std::vector<uint8_t> decoded;
    EXPECT_TRUE(HexTextToBytes(encoded, decoded));
    EXPECT_EQ(decoded, all);
}

// Bytes are written two at a time with a wider store than their text: every length (odd, even, one
// byte, none) gives exactly its text, and nothing past the one spare character is touched.
TEST(TripEncodings, WrittenHexTextOfEveryLengthEndsWhereItShould) {
    for (size_t count = 0; count <= 9; ++count) {
        std::vector<uint8_t> bytes(count);
        std::string expected;
        for (size_t i = 0; i < count; ++i) {
            // The byte values wrap in eight bits, so the lengths get varied digits, including A to
            // F.
            bytes[i] = static_cast<uint8_t>(0xF7 - 37 * i);
            char text[8];
            std::snprintf(text, sizeof text, "%.2X ", bytes[i]);
            expected += text;
        }
        // The buffer has room for the text, one spare character and eight '#' guards that must
        // survive.
        std::string out(3 * count + 1 + 8, '#');
        WriteHexText(bytes.data(), count, out.data());
        EXPECT_EQ(out.substr(0, 3 * count), expected) << count;
        // The spare character at 3 * count may be written; everything after it must still be '#'.
        EXPECT_EQ(out.substr(3 * count + 1), std::string(8, '#')) << count;
    }
}

TEST(TripEncodings, HexTextFailsOnABadDigitOrLength) {
    std::vector<uint8_t> out;
    EXPECT_FALSE(HexTextToBytes("0D 1G", out));
    EXPECT_EQ(out, std::vector<uint8_t>{0x0D});  // bytes before the bad one stay
    EXPECT_FALSE(HexTextToBytes("0D 1", out));
    // A lone digit is too short to be a byte.
    EXPECT_FALSE(HexTextToBytes("0", out));
}

TEST(TripEncodings, NumberAndWidthTexts) {
    // Trailing zeros after the point are removed, and the point goes too when nothing follows it.
    EXPECT_EQ(TrimNumberText("12.500000"), "12.5");
    EXPECT_EQ(TrimNumberText("800.000000"), "800");
    EXPECT_EQ(TrimNumberText("100"), "100");  // no '.', nothing removed
    EXPECT_EQ(CutToWidth(std::string(60, 'x'), width::kName), std::string(49, 'x'));
    // The four bytes are "ab" and one two-byte character; that character does not fit whole in
    // this width, so it is dropped entirely.
    EXPECT_EQ(CutToWidth("ab\xC3\xA4", 4), "ab");  // never half a character
    EXPECT_EQ(WideToNarrow(L"Stra\u00DFe \u20AC"),
              "Stra\xC3\x9F"
              "e \xE2\x82\xAC");
    EXPECT_EQ(NarrowToWide("Stra\xC3\x9F"
                           "e \xE2\x82\xAC"),
              L"Stra\u00DFe \u20AC");
    // A byte that is not valid UTF-8 becomes the replacement character U+FFFD, and the text after
    // it still converts.
    EXPECT_EQ(NarrowToWide("a\xFFz"), L"a\uFFFDz");
}

TEST(TripRecord, ResetStateHasNoOffsets) {
    const TripRecord trip;
    EXPECT_EQ(trip.speedOffset, kNoOffset);
    EXPECT_EQ(trip.mafOffset, kNoOffset);
    EXPECT_EQ(trip.ID, 0);
    EXPECT_FALSE(trip.removed);
    EXPECT_TRUE(trip.samples.empty());
}

}  // namespace
}  // namespace odrik
