// The catalogue database that ships (built from data/catalogue): every formula PID decodes sample
// bytes to what a scan tool shows, in both unit systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/database/CTripDatabase.h"
#include "core/database/CatalogueLoading.h"
#include "core/pid/PidCatalogue.h"
#include "support/TestSupport.h"

namespace odrik {
namespace {

constexpr int kMetric = 1;
constexpr int kOther = 0;

// Loads the shipped database once for the whole suite into static catalogues that every test
// reads. Setup fails if the database won't open or if loading reports any message.
class ShippedCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::RecordingReporter reporter;
        CTripDatabase db(reporter);
        const std::string path = test::TestEnv("ODRIK_SHARE_DIR") + "/data/ENGLISH.dat";
        ASSERT_TRUE(db.OpenCatalogueDatabase(path)) << path;
        // These are heap objects freed in TearDownTestSuite. If the open fails, setup returns
        // before this and the pointers stay null.
        pids_ = new PidCatalogue;
        dtcs_ = new DtcCatalogue;
        busTypes_ = new BusTypeList;
        LoadPidCatalogue(db, *pids_);
        LoadDtcCatalogue(db, *dtcs_);
        LoadBusTypes(db, *busTypes_);
        // messages.front() is only streamed when the assertion fails, that is, when there is a
        // message.
        ASSERT_TRUE(reporter.messages.empty()) << reporter.messages.front().text;
    }
    static void TearDownTestSuite() {
        delete pids_;
        delete dtcs_;
        delete busTypes_;
    }
    static PidCatalogue* pids_;
    static DtcCatalogue* dtcs_;
    static BusTypeList* busTypes_;
};

PidCatalogue* ShippedCatalogue::pids_ = nullptr;
DtcCatalogue* ShippedCatalogue::dtcs_ = nullptr;
BusTypeList* ShippedCatalogue::busTypes_ = nullptr;

// The other unit system from the metric one, by the units' definitions (not the catalogue's
// rounded factors).
double ToOtherSystem(const std::string& metricUnit, const std::string& otherUnit, double value) {
    // Factors come from the exact unit definitions. For example, 100 km/h / 1.609344 gives 62.137
    // mph.
    const std::map<std::pair<std::string, std::string>, double> factors = {
        {{"km/h", "mph"}, 1 / 1.609344},     {{"km", "miles"}, 1 / 1.609344},
        {{"kPa", "psi"}, 1 / 6.894757293},   {{"Pa", "inH2O"}, 1 / 249.08891},
        {{"g/s", "lb/min"}, 60 / 453.59237}, {{"kg/h", "lb/min"}, 1000.0 / 60 / 453.59237},
        {{"L/h", "gal/h"}, 1 / 3.785411784}, {{"Nm", "lb-ft"}, 1 / 1.3558179483}};
    // Temperature needs an offset as well as a factor: 20 °C gives 68 °F.
    if (metricUnit == "°C" && otherUnit == "°F") return value * 9 / 5 + 32;
    // Units that stay the same in both systems, such as % or rpm, pass through unchanged.
    if (metricUnit == otherUnit) return value;
    const auto it = factors.find({metricUnit, otherUnit});
    if (it == factors.end()) ADD_FAILURE() << "no conversion known from " << metricUnit << " to " << otherUnit;
    // An unknown pair yields NaN after a non-fatal failure, so the following ExpectClose fails as
    // well.
    return it == factors.end() ? NAN : value * it->second;
}

// One sample: the PID, exactly paraNum bytes, the expected metric first value, and a second value
// only for two-value PIDs.
struct Reading {
    uint8_t id;
    std::vector<uint8_t> bytes;
    double first;
    std::optional<double> second = std::nullopt;
};

// Sample bytes and what a scan tool shows for them (SAE J1979 scalings).
const std::vector<Reading> kReadings = {
    {0x04, {0xFF}, 100},
    {0x05, {0x7B}, 83},
    {0x06, {0xA0}, 25},
    {0x07, {0x60}, -25},
    {0x08, {0x90}, 12.5},
    {0x09, {0x00}, -100},
    {0x0A, {0x64}, 300},
    {0x0B, {0x65}, 101},
    {0x0C, {0x1A, 0xF8}, 1726},
    {0x0D, {0x64}, 100},
    {0x0E, {0x90}, 8},
    {0x0F, {0x46}, 30},
    {0x10, {0x01, 0xF4}, 5},
    {0x11, {0x33}, 20},
    {0x1F, {0x01, 0x2C}, 300},
    {0x21, {0x00, 0x0A}, 10},
    {0x22, {0x01, 0x00}, 20.224},
    {0x23, {0x01, 0x2C}, 3000},
    {0x2C, {0x80}, 50.196},
    {0x2D, {0x70}, -12.5},
    {0x2E, {0x00}, 0},
    {0x2F, {0xFF}, 100},
    {0x30, {0x05}, 5},
    {0x31, {0x01, 0x00}, 256},
    {0x33, {0x64}, 100},
    {0x3C, {0x11, 0x94}, 410},
    {0x3D, {0x00, 0x00}, -40},
    {0x3E, {0x03, 0xE8}, 60},
    {0x3F, {0x27, 0x10}, 960},
    {0x42, {0x39, 0xD0}, 14.8},
    {0x43, {0x00, 0xFF}, 100},
    {0x44, {0x80, 0x00}, 1},
    {0x45, {0x33}, 20},
    {0x46, {0x32}, 10},
    {0x47, {0x33}, 20},
    {0x48, {0x66}, 40},
    {0x49, {0x99}, 60},
    {0x4A, {0xCC}, 80},
    {0x4B, {0xFF}, 100},
    {0x4C, {0x00}, 0},
    {0x4D, {0x00, 0x3C}, 60},
    {0x4E, {0x01, 0x00}, 256},
    {0x50, {0x0A, 0, 0, 0}, 100},
    {0x52, {0xFF}, 100},
    {0x53, {0x4E, 0x20}, 100},
    {0x54, {0xFF, 0xFE}, -2},
    {0x59, {0x01, 0x2C}, 3000},
    {0x5A, {0x80}, 50.196},
    {0x5B, {0x33}, 20},
    {0x5C, {0x78}, 80},
    {0x5D, {0x6A, 0x00}, 2},
    {0x5E, {0x00, 0xC8}, 10},
    {0x61, {0xAF}, 50},
    {0x62, {0x64}, -25},
    {0x63, {0x01, 0x90}, 400},
    {0x8D, {0x66}, 40},
    {0x8E, {0x7D}, 0},
    {0x9E, {0x01, 0xF4}, 100},
    {0xA2, {0x00, 0x40}, 2},
    {0xA6, {0x00, 0x01, 0xE2, 0x40}, 12345.6},
    {0x66, {0x01, 0x0C, 0x80, 0, 0}, 100},
    {0x67, {0x01, 0x7B, 0x00}, 83},
    {0x68, {0x01, 0x46, 0, 0, 0, 0, 0}, 30},
    {0x6F, {0x01, 0x64, 0x00}, 100},
    {0x77, {0x01, 0x50, 0, 0, 0}, 40},
    {0x78, {0x01, 0x1F, 0x40, 0, 0, 0, 0, 0, 0}, 760},
    {0x79, {0x01, 0x1F, 0x40, 0, 0, 0, 0, 0, 0}, 760},
    {0x7C, {0x01, 0x1F, 0x40, 0, 0, 0, 0, 0, 0}, 760},
    {0x7F, {0x01, 0x00, 0x00, 0x0E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0}, 3600},
    {0xA4, {0x01, 0x30, 0x0F, 0xA0}, 4},
    // Two values: oxygen sensors (voltage and trim; lambda and voltage; lambda and current),
    // secondary trims, engine fuel rate.
    {0x14, {0x5A, 0x80}, 0.45, 0},
    {0x15, {0xC8, 0x90}, 1, 12.5},
    {0x16, {0x00, 0x60}, 0, -25},
    {0x17, {0x14, 0xFF}, 0.1, 99.21875},
    {0x18, {0x5A, 0x80}, 0.45, 0},
    {0x19, {0x5A, 0x80}, 0.45, 0},
    {0x1A, {0x5A, 0x80}, 0.45, 0},
    {0x1B, {0x5A, 0x80}, 0.45, 0},
    {0x24, {0x80, 0x00, 0x80, 0x00}, 1, 4},
    {0x25, {0x40, 0x00, 0x20, 0x00}, 0.5, 1},
    {0x26, {0x80, 0x00, 0x80, 0x00}, 1, 4},
    {0x27, {0x80, 0x00, 0x80, 0x00}, 1, 4},
    {0x28, {0x80, 0x00, 0x80, 0x00}, 1, 4},
    {0x29, {0x80, 0x00, 0x80, 0x00}, 1, 4},
    {0x2A, {0x80, 0x00, 0x80, 0x00}, 1, 4},
    {0x2B, {0xFF, 0xFF, 0xFF, 0xFF}, 1.99997, 7.99988},
    {0x34, {0x80, 0x00, 0x81, 0x00}, 1, 1},
    {0x35, {0x80, 0x00, 0x7F, 0x80}, 1, -0.5},
    {0x36, {0x80, 0x00, 0x80, 0x00}, 1, 0},
    {0x37, {0x80, 0x00, 0x80, 0x00}, 1, 0},
    {0x38, {0x80, 0x00, 0x80, 0x00}, 1, 0},
    {0x39, {0x80, 0x00, 0x80, 0x00}, 1, 0},
    {0x3A, {0x80, 0x00, 0x80, 0x00}, 1, 0},
    {0x3B, {0x00, 0x00, 0x00, 0x00}, 0, -128},
    {0x55, {0x80, 0x90}, 0, 12.5},
    {0x56, {0x70, 0x80}, -12.5, 0},
    {0x57, {0x00, 0xFF}, -100, 99.2188},
    {0x58, {0x80, 0x80}, 0, 0},
    {0x9D, {0x01, 0xF4, 0x00, 0xFA}, 10, 5},
};

// The tolerance is relative, at least 1e-4: 0.17 for 1726 and 0.0001 for 0.45.
void ExpectClose(double got, double expected, const std::string& what) {
    EXPECT_NEAR(got, expected, 1e-4 * std::max(1.0, std::fabs(expected))) << what;
}

TEST_F(ShippedCatalogue, EveryFormulaPidShowsWhatAScanToolShows) {
    std::set<uint8_t> covered;
    for (const Reading& reading : kReadings) {
        covered.insert(reading.id);
        PidInfo pid;
        char name[32];
        // The name is the PID in two uppercase hex digits, as in "PID 0C".
        std::snprintf(name, sizeof name, "PID %.2X", reading.id);
        ASSERT_TRUE(FindPid(*pids_, reading.id, pid)) << name;
        ASSERT_EQ(pid.formula, 1) << name;
        ASSERT_EQ(static_cast<size_t>(pid.paraNum), reading.bytes.size()) << name;
        // A reading has a second value exactly when the row has a second formula.
        ASSERT_EQ(pid.Func2.empty(), !reading.second.has_value()) << name;
        const PidNumbers metric = GetPidNumber(*pids_, kMetric, reading.id, 0, reading.bytes);
        const PidNumbers other = GetPidNumber(*pids_, kOther, reading.id, 0, reading.bytes);
        ExpectClose(metric.first, reading.first, name);
        // szUnit is the metric unit and szSIUnit the other one, as the worked examples show with
        // rpm and mph.
        ExpectClose(other.first, ToOtherSystem(pid.szUnit, pid.szSIUnit, reading.first), name);
        if (reading.second) {
            ExpectClose(metric.second, *reading.second, name);
            ExpectClose(other.second, ToOtherSystem(pid.szUnit, pid.szSIUnit, *reading.second), name);
        }
    }
    // The reverse check: each formula-type PID in the catalogue must have a reading above.
    for (const PidInfo& pid : *pids_) {
        if (pid.formula == 1) {
            EXPECT_TRUE(covered.count(pid.ID)) << "no reading for PID " << int(pid.ID);
        }
    }
}

// The formulas compiled once when the catalogue is read give, to the bit and to the character,
// what parsing them for every value gives: every PID over each byte's range, in both unit systems.
TEST_F(ShippedCatalogue, CompiledFormulasGiveWhatParsingEachValueGives) {
    size_t compared = 0;
    for (const PidInfo& pid : *pids_) {
        if (pid.formula <= 0) continue;
        // Each typed PID must have been compiled during loading. The copy with compiled reset is
        // evaluated by parsing.
        ASSERT_TRUE(pid.compiled) << int(pid.ID);
        PidInfo fromCompiled = pid;
        PidInfo fromParsed = pid;
        fromParsed.compiled.reset();
        const size_t length = SampleBytes(pid);
        std::vector<uint8_t> input(length);
        // Every value of each byte, the other bytes all 0 or all FF.
        for (size_t byte = 0; byte < std::max<size_t>(length, 1); ++byte) {
            // Each byte runs through all 256 values while the other bytes are all 00 or all FF.
            // For two bytes that is 2 * 2 * 256 * 2 = 2048 comparisons.
            for (const uint8_t others : {0x00, 0xFF}) {
                for (int value = 0; value < 256; ++value) {
                    std::fill(input.begin(), input.end(), others);
                    if (length > 0) input[byte] = static_cast<uint8_t>(value);
                    for (const int metric : {kMetric, kOther}) {
                        // Both copies start from the row's original text, so one iteration's
                        // result cannot carry into the next.
                        fromCompiled.szValue = fromParsed.szValue = pid.szValue;
                        PidNumbers compiledNumbers;
                        PidNumbers parsedNumbers;
                        const bool ok = CalcPidValue(fromCompiled, input.data(), length, metric, compiledNumbers);
                        ASSERT_EQ(ok, CalcPidValue(fromParsed, input.data(), length, metric, parsedNumbers));
                        ASSERT_EQ(fromCompiled.szValue, fromParsed.szValue) << int(pid.ID) << " metric " << metric;
                        // memcmp compares raw bytes, so NaN results with the same bit pattern
                        // count as equal where == would not.
                        ASSERT_EQ(std::memcmp(&compiledNumbers, &parsedNumbers, sizeof(PidNumbers)), 0) << int(pid.ID);
                        ++compared;
                    }
                }
            }
        }
    }
    // The lower bound shows the loops really ran over many PIDs.
    EXPECT_GT(compared, 10000u);
}

TEST_F(ShippedCatalogue, ValueTextsOfWorkedExamples) {
    std::vector<PidInfo> values;
    // 1A F8 gives 6904 / 4 = 1726 rpm, and 64 gives 100.
    ASSERT_TRUE(DecodeSampleValues(*pids_, kMetric, {0x0C, 0x0D}, {0x1A, 0xF8, 0x64}, {}, values));
    EXPECT_EQ(values[0].szValue, "1726.000000");
    EXPECT_EQ(values[0].szUnit, "rpm");
    EXPECT_EQ(values[1].szValue, "100.000000");
    ASSERT_TRUE(DecodeSampleValues(*pids_, kOther, {0x0D}, {0x64}, {}, values));
    // Only the first six characters are compared, since the digits that follow depend on float
    // rounding.
    EXPECT_EQ(values[0].szValue.substr(0, 6), "62.137");
    EXPECT_EQ(values[0].szSIUnit, "mph");
}

TEST_F(ShippedCatalogue, TextAndStatusPids) {
    // These cases cover the status, bit-state, enumeration, vapour-pressure and hex types. The
    // shipped row for 02 puts no letter before the hex.
    const struct {
        uint8_t id;
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {
        {0x01, {0x83, 0x07, 0x65, 0x00}, "ON"},
        {0x01, {0x00, 0x07, 0x65, 0x00}, "OFF"},
        {0x03, {0x02, 0x00}, "Closed loop/-"},
        {0x03, {0x01, 0x04}, "Open loop, cold/Open loop, load"},
        {0x12, {0x01}, "Upstream"},
        {0x1C, {0x01}, "OBD-II (CARB)"},
        {0x1C, {0x06}, "EOBD"},
        {0x1E, {0x01}, "PTO active"},
        {0x51, {0x01}, "Gasoline"},
        {0x51, {0x04}, "Diesel"},
        {0x32, {0xFF, 0xFE}, "0"},
        {0x32, {0x01, 0x02}, "64"},
        {0x02, {0x01, 0x33}, "0133"},
        {0x13, {0x33}, "33"},
        {0x00, {0xBE, 0x1F, 0xA8, 0x13}, "BE1FA813"},
    };
    for (const auto& c : cases) {
        PidInfo pid;
        ASSERT_TRUE(FindPid(*pids_, c.id, pid)) << int(c.id);
        // The sample must be exactly the length the row declares.
        ASSERT_EQ(static_cast<size_t>(pid.paraNum), c.bytes.size()) << int(c.id);
        PidNumbers numbers;
        ASSERT_TRUE(CalcPidValue(pid, c.bytes.data(), c.bytes.size(), kMetric, numbers)) << int(c.id);
        EXPECT_EQ(pid.szValue, c.text) << int(c.id);
    }
}

TEST_F(ShippedCatalogue, CoversTheStandardPidsAndNamesEveryOxygenSensorTwice) {
    // Every standard PID from 01 to 64 must exist with a description. A '|' appears in the
    // description exactly for oxygen sensor PIDs.
    for (int id = 0x01; id <= 0x64; ++id) {
        PidInfo pid;
        ASSERT_TRUE(FindPid(*pids_, static_cast<uint8_t>(id), pid)) << id;
        EXPECT_FALSE(pid.szDesc.empty());
        EXPECT_EQ(pid.szDesc.find('|') != std::string::npos, IsOxygenSensorPid(static_cast<uint8_t>(id))) << id;
    }
    // The status PID must be type 6 and the vapour-pressure PID type 5.
    EXPECT_EQ(GetPidLayout(*pids_, 0x01).type, 6);
    EXPECT_EQ(GetPidLayout(*pids_, 0x32).type, 5);
    // These four must decode as bit states or as enumerations.
    for (const uint8_t id : {0x03, 0x12, 0x1C, 0x51}) {
        const int type = GetPidLayout(*pids_, id).type;
        EXPECT_TRUE(type == 2 || type == 3) << int(id);
    }
}

TEST_F(ShippedCatalogue, GenericTroubleCodesAndBusTypes) {
    // A lower bound on the number of generic trouble codes loaded.
    EXPECT_GE(dtcs_->size(), 2000u);
    DtcText text = FindDtcText(*dtcs_, 0, 0x00, 0x01);
    EXPECT_EQ(text.code, "P0001");
    EXPECT_EQ(text.description, "P0001 Fuel Volume Regulator Control Circuit/Open");
    text = FindDtcText(*dtcs_, 12, 0xC1, 0x00);  // generic codes match whatever the bus type
    EXPECT_EQ(text.code, "U0100");
    // Every shipped code is stored under bus type 0.
    for (const DtcInfo& dtc : *dtcs_) EXPECT_EQ(dtc.BusType, 0);
    ASSERT_FALSE(busTypes_->empty());
    // The first bus type loaded has ID 0.
    EXPECT_EQ(busTypes_->front().ID, 0);
}

}  // namespace
}  // namespace odrik
