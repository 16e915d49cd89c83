/*
 * Checks CellLess, which orders cells by kind (empty, number, duration, date, text) and within a
 * kind by value, and ReadCellValue, which finds a text's kind and value.
 */
#include <gtest/gtest.h>

#include "viewmodels/app/CellOrder.h"

namespace odrik::vm {
namespace {

// Each pair in ascending order: the first comes before the second, never the other way round.
TEST(CellLess, ValuesBeforeTextsAndEachByItsValue) {
    // Each pair pins one boundary. "99:59:59" before "100:00:00" shows durations compare by
    // seconds, not as text. "123" before "12a" shows any number comes before text. "apple",
    // "Banana", "banana" show that text compares without case first and puts upper case first when
    // only case differs.
    const std::pair<const char*, const char*> kOrdered[] = {
        {"9", "10"},
        {"-2", "1.5"},
        {"0.25", "1"},
        {"00:09:59", "00:10:00"},
        {"99:59:59", "100:00:00"},
        {"2012-05-29 23:59:59", "2012-05-30"},
        {"2012-12-31", "2013-01-01 00:00:00"},
        {"", "0"},
        {"", "apple"},
        {"12", "00:00:01"},
        {"00:00:01", "2012-05-29"},
        {"2012-05-29", "abc"},
        {"123", "12a"},
        {"apple", "Banana"},
        {"Banana", "banana"},
        {"Ann", "Anna"},
    };
    // Both directions are checked, so a relation that holds both ways fails.
    for (const auto& [first, second] : kOrdered) {
        EXPECT_TRUE(CellLess(first, second)) << first << " before " << second;
        EXPECT_FALSE(CellLess(second, first)) << second << " not before " << first;
    }
    // Equal values keep their places (the sort is stable): neither comes first.
    EXPECT_FALSE(CellLess("1.0", "1"));
    EXPECT_FALSE(CellLess("1", "1.0"));
    // " 7" and "7" read as the same value, so leading blanks do not count.
    EXPECT_FALSE(CellLess(" 7", "7"));
}

TEST(ReadCellValue, KindsAndValues) {
    struct Case {
        const char* text;
        CellKind kind;
        double value;
    };
    // Durations are in seconds: "1:02:03" is 3600+120+3 = 3723 and "12:34" is 12*60+34 = 754. A
    // date reads as its digits yyyymmddhhmmss. "1:2:3" and "00:61:00" are text: the later fields
    // need two digits and minutes must stay below 60. Text and empty cells read as 0.
    const Case kCases[] = {
        {"  ", CellKind::Empty, 0},         {"+3.5", CellKind::Number, 3.5},
        {".5", CellKind::Number, 0.5},      {"1:02:03", CellKind::Duration, 3723},
        {"12:34", CellKind::Duration, 754}, {"2012-05-29 01:01:01", CellKind::Date, 20120529010101.0},
        {"1:2:3", CellKind::Text, 0},       {"00:61:00", CellKind::Text, 0},
        {"1.2.3", CellKind::Text, 0},       {"-", CellKind::Text, 0},
        {"0C", CellKind::Text, 0},          {"2012-05-29T01:01:01", CellKind::Text, 0},
    };
    for (const Case& c : kCases) {
        const CellValue read = ReadCellValue(c.text);
        EXPECT_EQ(read.kind, c.kind) << c.text;
        EXPECT_DOUBLE_EQ(read.value, c.value) << c.text;
    }
}

}  // namespace
}  // namespace odrik::vm
