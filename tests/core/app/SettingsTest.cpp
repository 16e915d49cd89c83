/*
 * Checks how ReadSettings fills AppSettings from the ini file: defaults when the file is absent,
 * numbers read from their sections, and values outside their accepted ranges replaced by defaults
 * and named in unusedKeys. It also checks that writing a key changes only that key's line, and how
 * the language ID comes from the locale or from the [Language] section.
 */
#include <gtest/gtest.h>

#include "core/app/AppSettings.h"
#include "core/app/IniFile.h"
#include "core/app/LanguageId.h"
#include "support/TestSupport.h"

namespace odrik {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(Settings, MissingFileGivesEveryDefault) {
    TempDir dir;
    // With no file, every field keeps its default; the language ID matters only for the texts
    // taken from that language's own section.
    const AppSettings s = ReadSettings(dir.File("Odrik.ini"), 9);
    EXPECT_EQ(s.Metric, 1);
    EXPECT_EQ(s.Debug, 0);
    EXPECT_FLOAT_EQ(s.accelerationHard, 0.30f);
    EXPECT_FLOAT_EQ(s.accelerationExtreme, 0.450f);
    EXPECT_FLOAT_EQ(s.brakingHard, 0.350f);
    EXPECT_FLOAT_EQ(s.brakingExtreme, 0.50f);
    EXPECT_FLOAT_EQ(s.speedBand1, 60.0f);
    EXPECT_FLOAT_EQ(s.speedBand2, 80.0f);
    EXPECT_FLOAT_EQ(s.speedBand3, 120.0f);
    EXPECT_EQ(s.company, "ODRIK Vehicle Monitor  V1.2");
    EXPECT_EQ(s.helpFile, "ODRIK_English.pdf");
    EXPECT_EQ(s.catalogueFile, "ENGLISH.dat");
    EXPECT_EQ(s.fuelAmountLabel, "Liter");
    EXPECT_EQ(s.fuelBillLabel, "$");
}

TEST(Settings, TextsComeFromTheLanguagesSectionAndPlainNumbersAreUsed) {
    TempDir dir;
    // The lowercase "[acceleration]" and the blanks around "0.7" are still read, as the
    // expectations below show. The "[7]" section is used because 7 is the language ID passed.
    WriteFile(dir.File("Odrik.ini"),
              "[acceleration]\nHard=0.2\nExtreme= 0.7 \n[Braking]\nHard=1.5\nExtreme=2\n[Units]\nMetric=0\n"
              "[SysConfig]\nDebug=12abc\n[Speed]\nBand1=1\nBand2=90.5\nBand3=300\n"
              "[7]\nCompany=Firma\nLanguage=GERMAN.dat\n");
    const AppSettings s = ReadSettings(dir.File("Odrik.ini"), 7);
    EXPECT_FLOAT_EQ(s.accelerationHard, 0.2f);
    EXPECT_FLOAT_EQ(s.accelerationExtreme, 0.7f);
    EXPECT_FLOAT_EQ(s.brakingHard, 1.5f);
    EXPECT_FLOAT_EQ(s.brakingExtreme, 2.0f);
    EXPECT_EQ(s.Metric, 0);
    EXPECT_EQ(s.Debug, 12);  // a present integer parses its leading digits
    EXPECT_FLOAT_EQ(s.speedBand1, 1.0f);
    EXPECT_FLOAT_EQ(s.speedBand2, 90.5f);
    EXPECT_FLOAT_EQ(s.speedBand3, 300.0f);
    // Every value here is within range: Braking Hard 1.5 lies below Extreme 2, and the bands rise
    // from 1 to 300.
    EXPECT_TRUE(s.unusedKeys.empty());
    EXPECT_EQ(s.company, "Firma");  // the language's own section
    EXPECT_EQ(s.catalogueFile, "GERMAN.dat");
    // Section [7] has no help-file key, so the default stays.
    EXPECT_EQ(s.helpFile, "ODRIK_English.pdf");
}

// Values that would make nonsense of every trip's statistics are not used: the defaults take their
// place and the keys are named.
TEST(Settings, ValuesOutOfTheirSaneRangeGiveTheDefaultsAndAreNamed) {
    struct Case {
        std::string ini;
        std::vector<std::string> unused;
    };
    // These cases pin the bounds: Band3 takes 300 in the previous test but not 301, and Braking
    // refuses 0.04 and 2.01. A hard value must lie below its extreme, so 0.8 against 0.6 refuses
    // both keys. Trailing letters ("0.7g", "0x") and an empty value are refused, unlike Debug's
    // leading digits. The last case's value is 0.3 followed by 2^20 zeros, and it is refused even
    // so.
    const Case cases[] = {
        {"[Acceleration]\nHard=0\nExtreme=-1\n", {"[Acceleration] Hard", "[Acceleration] Extreme"}},
        {"[Braking]\nHard=nan\nExtreme=inf\n", {"[Braking] Hard", "[Braking] Extreme"}},
        {"[Braking]\nHard=0.04\nExtreme=2.01\n", {"[Braking] Hard", "[Braking] Extreme"}},
        {"[Acceleration]\nHard=abc\nExtreme=0.7g\n", {"[Acceleration] Hard", "[Acceleration] Extreme"}},
        {"[Acceleration]\nHard=0.8\nExtreme=0.6\n", {"[Acceleration] Hard", "[Acceleration] Extreme"}},
        {"[Braking]\nHard=0.5\n", {"[Braking] Hard"}},  // not below the extreme default
        {"[Speed]\nBand1=100\nBand2=80\n", {"[Speed] Band1"}},
        {"[Speed]\nBand1=0\nBand3=301\n", {"[Speed] Band1", "[Speed] Band3"}},
        {"[Speed]\nBand3=\n", {"[Speed] Band3"}},
        {"[Units]\nMetric=2\n", {"[Units] Metric"}},
        {"[Units]\nMetric=0.5\n", {"[Units] Metric"}},
        {"[Units]\nMetric=0x\n", {"[Units] Metric"}},
        {"[Acceleration]\nHard=0.3" + std::string(1 << 20, '0') + "\n", {"[Acceleration] Hard"}},
    };
    // A default-built AppSettings is the reference, so each refused key must fall back to exactly
    // the value an absent file gives.
    const AppSettings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.substr(0, 60));
        TempDir dir;
        WriteFile(dir.File("Odrik.ini"), c.ini);
        const AppSettings s = ReadSettings(dir.File("Odrik.ini"), 9);
        EXPECT_EQ(s.unusedKeys, c.unused);
        EXPECT_EQ(s.Metric, defaults.Metric);
        EXPECT_EQ(s.accelerationHard, defaults.accelerationHard);
        EXPECT_EQ(s.accelerationExtreme, defaults.accelerationExtreme);
        EXPECT_EQ(s.brakingHard, defaults.brakingHard);
        EXPECT_EQ(s.brakingExtreme, defaults.brakingExtreme);
        EXPECT_EQ(s.speedBand1, defaults.speedBand1);
        EXPECT_EQ(s.speedBand2, defaults.speedBand2);
        EXPECT_EQ(s.speedBand3, defaults.speedBand3);
    }
}

TEST(Settings, WritingAKeyKeepsEveryOtherLine) {
    TempDir dir;
    const std::string path = dir.File("Odrik.ini");
    // The note line, the blank line and the untouched section must survive the writes unchanged.
    WriteFile(path, "; a user's note\n[Speed]\nBand1=60\n\n[Units]\nMetric=1\n");
    const IniFile ini(path);
    // The key and section are matched without regard to case. The existing Band1 line is replaced
    // in place under the caller's spelling "band1", with six decimals.
    ASSERT_TRUE(WriteFloatSetting(ini, "speed", "band1", 55.5f));
    ASSERT_TRUE(ini.WriteText("Speed", "Band2", "70"));
    // A section not yet in the file is appended at its end.
    ASSERT_TRUE(ini.WriteText("FuelEntry", "Bill", "EUR"));
    EXPECT_EQ(test::ReadFile(path),
              "; a user's note\n[Speed]\nband1=55.500000\nBand2=70\n\n[Units]\nMetric=1\n[FuelEntry]\nBill=EUR\n");
    EXPECT_FLOAT_EQ(ReadSettings(path, 9).speedBand1, 55.5f);
}

TEST(LanguageId, LocaleMapsToThePrimaryLanguage) {
    EXPECT_EQ(PrimaryLanguageIdOfLocale("en_US.UTF-8"), 9);
    EXPECT_EQ(PrimaryLanguageIdOfLocale("de_DE"), 7);
    EXPECT_EQ(PrimaryLanguageIdOfLocale("fr"), 12);
    EXPECT_EQ(PrimaryLanguageIdOfLocale("zh_CN.GB2312"), 4);
    // A locale with no language part, "C" or empty, falls back to 9.
    EXPECT_EQ(PrimaryLanguageIdOfLocale("C"), 9);
    EXPECT_EQ(PrimaryLanguageIdOfLocale(""), 9);
}

TEST(LanguageId, ConfiguredIdWinsOverTheSystem) {
    TempDir dir;
    const std::string path = dir.File("Odrik.ini");
    // Sets the system locale to German, so 7 is the answer whenever the file gives no usable ID.
    setenv("LC_ALL", "de_DE.UTF-8", 1);  // NOLINT(concurrency-mt-unsafe): no other thread runs here
    EXPECT_EQ(GetLanguageId(path), 7);   // absent: the system's
    WriteFile(path, "[Language]\ndefault=12\n");
    EXPECT_EQ(GetLanguageId(path), 12);
    // Zero counts as unset, so the system's language applies again.
    WriteFile(path, "[Language]\ndefault=0\n");
    EXPECT_EQ(GetLanguageId(path), 7);
    unsetenv("LC_ALL");  // NOLINT(concurrency-mt-unsafe)
}

}  // namespace
}  // namespace odrik
