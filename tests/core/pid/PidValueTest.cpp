/*
 * Tests PID value decoding and trouble-code lookup on hand-built catalogue rows. Pid fills a
 * PidInfo with a type, a data length, formula or text lists and unit conversions. Text runs
 * CalcPidValue on a copy and returns its szValue. The cases cover formula type 1 in both unit
 * systems, bit-state type 2, enumeration type 3, hex type 4, vapour-pressure type 5, MIL status
 * type 6, payload walking, layout lookup and DTC code conversion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pid/DtcCode.h"
#include "core/pid/PidCatalogue.h"

namespace odrik {
namespace {

// Metric shows the formula's own result. The other system passes that result through
// UnitFun1/UnitFun2 as X1.
constexpr int kMetric = 1;
constexpr int kOther = 0;

// The unit functions default to "X1", which leaves the metric value unchanged in the other system.
PidInfo Pid(uint8_t id, int32_t type, int32_t length, std::vector<std::string> func1,
            std::vector<std::string> func2 = {}, std::string unitFun1 = "X1", std::string unitFun2 = "X1") {
    PidInfo pid;
    pid.ID = id;
    pid.szDesc = "PID " + std::to_string(id);
    pid.formula = type;
    pid.paraNum = length;
    pid.Func1 = std::move(func1);
    pid.Func2 = std::move(func2);
    pid.UnitFun1 = std::move(unitFun1);
    pid.UnitFun2 = std::move(unitFun2);
    return pid;
}

// The value text of one PID over `bytes`, or "<failed>".
std::string Text(PidInfo pid, const std::vector<uint8_t>& bytes, int metric, PidNumbers* numbers = nullptr) {
    PidNumbers ignored;
    // Without a numbers pointer, CalcPidValue writes into a local that is thrown away. The pid is
    // a copy, so the caller's row keeps its szValue.
    if (!CalcPidValue(pid, bytes.data(), bytes.size(), metric, numbers ? *numbers : ignored)) return "<failed>";
    return pid.szValue;
}

TEST(PidValue, FormulaTypeInBothUnitSystems) {
    // Bytes 0C 80 give (12 * 256 + 128) / 4 = 800. The other system applies X1 * 2 to that, giving
    // 1600.
    const PidInfo speed = Pid(0x0C, 1, 2, {"(X1 * 256 + X2) / 4"}, {}, "X1 * 2");
    const PidInfo brokenConversion = Pid(0x0C, 1, 2, {"(X1 * 256 + X2) / 4"}, {}, "X1 / 0");
    const std::vector<uint8_t> bytes = {0x0C, 0x80};
    PidNumbers numbers;
    EXPECT_EQ(Text(speed, bytes, kMetric, &numbers), "800.000000");
    EXPECT_EQ(numbers.first, 800.0f);
    EXPECT_EQ(Text(speed, bytes, kOther, &numbers), "1600.000000");
    EXPECT_EQ(numbers.first, 1600.0f);
    // A failing conversion shows "error" but keeps the unconverted number.
    EXPECT_EQ(Text(brokenConversion, bytes, kOther), "error");
    // The arguments are catalogue, unit system, PID, offset into the payload, and payload.
    EXPECT_EQ(GetPidNumber({brokenConversion}, kOther, 0x0C, 0, bytes).first, 800.0f);
    // A failing formula sets no number at all.
    EXPECT_EQ(Text(Pid(0x0C, 1, 2, {"X3"}), bytes, kMetric), "error");
    // X3 has no byte among two, so the formula fails and the number stays 0.
    EXPECT_EQ(GetPidNumber({Pid(0x0C, 1, 2, {"X3"})}, kMetric, 0x0C, 0, bytes).first, 0.0f);
}

TEST(PidValue, TwoValueFormulaSplitsTheBytesAndKeepsCountingNames) {
    // The second formula names X3 and X4 over the same four bytes: 1 * 256 + 2 = 258 and 3 * 256 +
    // 4 = 772. In the other system only the second conversion, X1 / 0, fails.
    const PidInfo pid = Pid(0x24, 1, 4, {"X1 * 256 + X2"}, {"X3 * 256 + X4"}, "X1", "X1 / 0");
    const std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04};
    PidNumbers numbers;
    EXPECT_EQ(Text(pid, bytes, kMetric, &numbers), "258.000000/772.000000");
    EXPECT_EQ(numbers.first, 258.0f);
    EXPECT_EQ(numbers.second, 772.0f);
    EXPECT_EQ(Text(pid, bytes, kOther, &numbers), "258.000000/error");
    // The failed conversion still leaves the unconverted 772 in numbers.second.
    EXPECT_EQ(numbers.second, 772.0f);
    // The second formula does not see the first value's names.
    EXPECT_EQ(Text(Pid(0x24, 1, 4, {"X1"}, {"X1"}), bytes, kMetric), "1.000000/error");
    EXPECT_EQ(GetPidLayout({pid}, 0x24).valueCount, 2);
}

TEST(PidValue, BitStateAndEnumerationTexts) {
    // In type 2, bit n of the byte picks text n. For 06, bits 1 and 2 are set and the lowest picks
    // "B".
    const PidInfo bits = Pid(0x12, 2, 1, {"A", "B", "C"});
    EXPECT_EQ(Text(bits, {0x06}, kMetric), "B");  // the lowest set bit
    EXPECT_EQ(Text(bits, {0x00}, kMetric), "-");
    EXPECT_EQ(Text(bits, {0x08}, kMetric), "-");  // a bit without a text
    // Each byte is decoded against its own list (Func1, then Func2), and the texts are joined with
    // "/": 02 gives B and 01 gives C.
    EXPECT_EQ(Text(Pid(0x03, 2, 2, {"A", "B"}, {"C", "D"}), {0x02, 0x01}, kMetric), "B/C");

    // In type 3, a byte value of 1 picks the first text. A value of 0 or one past the list gives
    // empty text.
    const PidInfo names = Pid(0x51, 3, 1, {"one", "two"});
    EXPECT_EQ(Text(names, {2}, kMetric), "two");
    EXPECT_EQ(Text(names, {0}, kMetric), "");
    EXPECT_EQ(Text(names, {3}, kMetric), "");
    EXPECT_EQ(Text(Pid(0x51, 3, 2, {"one"}, {"x", "y"}), {1, 2}, kMetric), "one/y");
    // A second value out of range adds neither text nor slash.
    EXPECT_EQ(Text(Pid(0x51, 3, 2, {"one"}, {"x", "y"}), {1, 9}, kMetric), "one");

    EXPECT_EQ(GetPidNumber({bits}, kMetric, 0x12, 0, {0x01}).first, 0.0f);  // texts carry no number
}

TEST(PidValue, HexVapourPressureAndMilStatus) {
    // The text is Func1's entry followed by the bytes in hex.
    EXPECT_EQ(Text(Pid(0x02, 4, 2, {"P"}), {0x01, 0x33}, kMetric), "P0133");

    const PidInfo vapour = Pid(0x32, 5, 2, {}, {}, "X1 * 2");
    PidNumbers numbers;
    EXPECT_EQ(Text(vapour, {0xFF, 0xFE}, kMetric, &numbers), "0");  // -2 * 0.25 truncates to 0
    // 0102 is 258, and 258 * 0.25 = 64.5, shown and stored as 64.
    EXPECT_EQ(Text(vapour, {0x01, 0x02}, kMetric, &numbers), "64");
    EXPECT_EQ(numbers.first, 64.0f);
    // 8000 read as signed is -32768, and -32768 * 0.25 = -8192.
    EXPECT_EQ(Text(vapour, {0x80, 0x00}, kMetric), "-8192");
    // The other system applies X1 * 2 to 64 and prints six decimals like a formula type.
    EXPECT_EQ(Text(vapour, {0x01, 0x02}, kOther, &numbers), "128.000000");
    EXPECT_EQ(numbers.first, 128.0f);
    EXPECT_EQ(Text(Pid(0x33, 5, 2, {}), {0x01, 0x02}, kMetric), "");  // type 5 serves 0x32 only

    const PidInfo mil = Pid(0x01, 6, 4, {});
    // The high bit of 83 gives ON, and the number is the whole first byte, 131.
    EXPECT_EQ(Text(mil, {0x83, 0, 0, 0}, kMetric, &numbers), "ON");
    EXPECT_EQ(numbers.first, 131.0f);
    EXPECT_EQ(Text(mil, {0x03, 0, 0, 0}, kOther), "OFF");
}

TEST(PidValue, MissingFormulaOrMissingBytesFail) {
    // Type 1 with no formula and type 2 with no texts both fail, as does a two-byte formula given
    // one byte.
    EXPECT_EQ(Text(Pid(0x0D, 1, 1, {}), {0x10}, kMetric), "<failed>");
    EXPECT_EQ(Text(Pid(0x03, 2, 1, {}), {0x01}, kMetric), "<failed>");
    EXPECT_EQ(Text(Pid(0x0C, 1, 2, {"X1 * 256 + X2"}), {0x10}, kMetric), "<failed>");
    EXPECT_EQ(Text(Pid(0x0D, 9, 1, {}), {0x10}, kMetric), "");  // an unknown type does nothing
    // Only the first 10 bytes are ever needed.
    EXPECT_EQ(Text(Pid(0x7F, 1, 13, {"X10"}), std::vector<uint8_t>(10, 7), kMetric), "7.000000");
}

TEST(PidValue, DecodeSampleWalksThePayload) {
    const PidCatalogue catalogue = {Pid(0x0C, 1, 2, {"(X1 * 256 + X2) / 4"}), Pid(0x0D, 1, 1, {"X1"}),
                                    Pid(0x05, 1, 1, {}), Pid(0x10, 1, 2, {"X1 * 256 + X2"})};
    std::vector<PidInfo> values;
    // Each PID takes its own data length from the payload: 1A F8 gives 6904 / 4 = 1726, 64 gives
    // 100, 99 has no formula, and 01 02 gives 258.
    ASSERT_TRUE(DecodeSampleValues(catalogue, kMetric, {0x0C, 0x0D, 0x05, 0x10}, {0x1A, 0xF8, 0x64, 0x99, 0x01, 0x02},
                                   {}, values));
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].szValue, "1726.000000");
    EXPECT_EQ(values[1].szValue, "100.000000");
    EXPECT_EQ(values[2].szValue, "error");  // no formula
    EXPECT_EQ(values[3].szValue, "258.000000");
    // Returned rows drop their formula lists but keep the description.
    EXPECT_TRUE(values[0].Func1.empty());
    EXPECT_EQ(values[0].szDesc, "PID 12");

    // The filter picks rows, the offsets still count every PID.
    ASSERT_TRUE(DecodeSampleValues(catalogue, kMetric, {0x0C, 0x0D}, {0x1A, 0xF8, 0x64}, {0x0D}, values));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].szValue, "100.000000");

    // A short payload: the PIDs without their bytes show "error", none reads past the end.
    ASSERT_TRUE(DecodeSampleValues(catalogue, kMetric, {0x0D, 0x0C, 0x0D}, {0x64, 0x1A}, {}, values));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[1].szValue, "error");
    EXPECT_EQ(values[2].szValue, "error");

    // An unknown PID ends the walk with a "can't find" row, whatever the filter.
    EXPECT_FALSE(DecodeSampleValues(catalogue, kMetric, {0x0D, 0x77, 0x0C}, {0x64, 0x00, 0x1A, 0xF8}, {0x0C}, values));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].ID, 0x77);
    EXPECT_EQ(values[0].szValue, "can't find");
    EXPECT_EQ(values[0].szDesc, "");
}

TEST(PidValue, LayoutAndNumbersOfKnownAndUnknownPids) {
    // Two rows share PID 10, and the lookup takes the first.
    const PidCatalogue catalogue = {Pid(0x10, 1, 2, {"(X1 * 256 + X2) / 100"}), Pid(0x10, 1, 9, {"X1"})};
    const PidLayout maf = GetPidLayout(catalogue, 0x10);  // the first of two rows wins
    EXPECT_EQ(maf.dataLength, 2);
    EXPECT_EQ(maf.valueCount, 1);
    EXPECT_EQ(maf.type, 1);
    const PidLayout unknown = GetPidLayout(catalogue, 0x11);
    EXPECT_EQ(unknown.dataLength, 0);
    EXPECT_EQ(unknown.type, -1);

    const std::vector<uint8_t> payload = {0x64, 0x01, 0xF4};
    // Offset 1 picks 01 F4: 500 / 100 = 5.
    EXPECT_FLOAT_EQ(GetPidNumber(catalogue, kMetric, 0x10, 1, payload).first, 5.0f);
    EXPECT_EQ(GetPidNumber(catalogue, kMetric, 0x11, 1, payload).first, 0.0f);
    // From offset 2 only F4 is left, one byte short of two.
    EXPECT_EQ(GetPidNumber(catalogue, kMetric, 0x10, 2, payload).first, 0.0f);     // one byte short
    EXPECT_EQ(GetPidNumber(catalogue, kMetric, 0x10, 0xFF, payload).first, 0.0f);  // an absent PID's offset

    PidInfo found;
    found.szDesc = "untouched";
    // A failed lookup leaves the output row as it was.
    EXPECT_FALSE(FindPid(catalogue, 0x11, found));
    EXPECT_EQ(found.szDesc, "untouched");
    ASSERT_TRUE(FindPid(catalogue, 0x10, found));
    EXPECT_EQ(found.paraNum, 2);
}

TEST(DtcText, GenericCodesMatchAnyBusTypeMakerCodesOnlyTheirOwn) {
    // Entries are bus type, code value and text. Code 0100 is stored under bus type 3 but is found
    // for bus type 9.
    const DtcCatalogue catalogue = {{3, 0x0100, "P0100 Mass or Volume Air Flow Circuit"},
                                    {5, 0x1100, "P1100 Maker five's text"},
                                    {7, 0x1100, "P1100 Maker seven's text"}};
    DtcText text = FindDtcText(catalogue, 9, 0x01, 0x00);
    EXPECT_TRUE(text.found);
    EXPECT_EQ(text.code, "P0100");
    EXPECT_EQ(text.description, "P0100 Mass or Volume Air Flow Circuit");

    // Code 1100 is found only under its own bus type, 7, and not under 9.
    EXPECT_EQ(FindDtcText(catalogue, 7, 0x11, 0x00).description, "P1100 Maker seven's text");
    EXPECT_FALSE(FindDtcText(catalogue, 9, 0x11, 0x00).found);

    text = FindDtcText(catalogue, 0, 0xC1, 0x23);
    EXPECT_FALSE(text.found);
    // A code that is not found is shown as its two bytes in lowercase hex, not as a lettered code.
    EXPECT_EQ(text.code, "c123");
    EXPECT_EQ(text.description, "can't find c123!");

    const DtcCatalogue longText = {{0, 0x0001, "P0001 " + std::string(300, 'x')}};
    // 306 characters of text come back as 209.
    EXPECT_EQ(FindDtcText(longText, 0, 0x00, 0x01).description.size(), 209u);
}

TEST(DtcText, CodeTextToTheTwoBytes) {
    // The top two bits pick the letter (P 00, C 01, B 10, U 11), the next two bits the first digit
    // 0 to 3, and the rest three hex digits. For example, B1234 is 8000 | 1234 = 9234.
    EXPECT_EQ(DtcCodeValue("P0133"), 0x0133);
    EXPECT_EQ(DtcCodeValue("C0035"), 0x4035);
    EXPECT_EQ(DtcCodeValue("B1234"), 0x9234);
    EXPECT_EQ(DtcCodeValue("U0100"), 0xC100);
    EXPECT_EQ(DtcCodeValue("U3FFF"), 0xFFFF);
    // These fail on a first digit above 3, an unknown or lowercase letter, a wrong length, or a
    // non-hex digit.
    for (const char* bad : {"P4000", "X0100", "P010", "P01000", "p0100", "P01G0", ""}) {
        EXPECT_FALSE(DtcCodeValue(bad)) << bad;
    }
}

}  // namespace
}  // namespace odrik
