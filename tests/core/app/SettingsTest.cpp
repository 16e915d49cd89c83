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

TEST(Settings, NumbersParseTheirLeadingPartOnly) {
    TempDir dir;
    WriteFile(dir.File("Odrik.ini"),
              "[acceleration]\nHard=abc\nExtreme=0.7g\n[Braking]\nHard = 0.25 \n"
              "[Units]\nMetric=0x\n[SysConfig]\nDebug=12abc\n[Speed]\nBand3=\n"
              "[7]\nCompany=Firma\nLanguage=GERMAN.dat\n");
    const AppSettings s = ReadSettings(dir.File("Odrik.ini"), 7);
    EXPECT_FLOAT_EQ(s.accelerationHard, 0.0f);  // no leading number: 0.0, so every step counts as hard
    EXPECT_FLOAT_EQ(s.accelerationExtreme, 0.7f);
    EXPECT_FLOAT_EQ(s.brakingHard, 0.25f);
    EXPECT_EQ(s.Metric, 0);  // a present integer parses its leading digits
    EXPECT_EQ(s.Debug, 12);
    EXPECT_FLOAT_EQ(s.speedBand3, 0.0f);
    EXPECT_EQ(s.company, "Firma");  // the language's own section
    EXPECT_EQ(s.catalogueFile, "GERMAN.dat");
    EXPECT_EQ(s.helpFile, "ODRIK_English.pdf");
}

TEST(Settings, WritingAKeyKeepsEveryOtherLine) {
    TempDir dir;
    const std::string path = dir.File("Odrik.ini");
    WriteFile(path, "; a user's note\n[Speed]\nBand1=60\n\n[Units]\nMetric=1\n");
    const IniFile ini(path);
    ASSERT_TRUE(WriteFloatSetting(ini, "speed", "band1", 55.5f));
    ASSERT_TRUE(ini.WriteText("Speed", "Band2", "70"));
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
    EXPECT_EQ(PrimaryLanguageIdOfLocale("C"), 9);
    EXPECT_EQ(PrimaryLanguageIdOfLocale(""), 9);
}

TEST(LanguageId, ConfiguredIdWinsOverTheSystem) {
    TempDir dir;
    const std::string path = dir.File("Odrik.ini");
    setenv("LC_ALL", "de_DE.UTF-8", 1);  // NOLINT(concurrency-mt-unsafe): no other thread runs here
    EXPECT_EQ(GetLanguageId(path), 7);   // absent: the system's
    WriteFile(path, "[Language]\ndefault=12\n");
    EXPECT_EQ(GetLanguageId(path), 12);
    WriteFile(path, "[Language]\ndefault=0\n");
    EXPECT_EQ(GetLanguageId(path), 7);
    unsetenv("LC_ALL");  // NOLINT(concurrency-mt-unsafe)
}

}  // namespace
}  // namespace odrik
