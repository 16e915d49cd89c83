/*
 * Exercises the setup view models against a real ini file in a temporary folder, along with the
 * free text helpers, the PID selection dialog and the update result check. The threshold,
 * speed-band and units dialogs show values in the unit system chosen by settings.Metric and
 * convert entries back to stored values. They change settings only when every field parses and the
 * file is written, and any refusal goes to a recording reporter as one message. Each fixture test
 * gets fresh AppSettings whose configPath points into its own TempDir, so Written reads back
 * exactly what an Ok or Close stored there.
 */
#include <gtest/gtest.h>

#include "core/app/AppSettings.h"
#include "core/app/IniFile.h"
#include "core/device/CommandBuilders.h"
#include "support/TestSupport.h"
#include "viewmodels/setup/DeviceSettings.h"
#include "viewmodels/setup/SetParameterModel.h"
#include "viewmodels/setup/SettingDialogs.h"
#include "viewmodels/setup/UpdateModel.h"

namespace odrik::vm {
namespace {

class SettingDialogsTest : public ::testing::Test {
protected:
    SettingDialogsTest() { settings.configPath = dir.File("Odrik.ini"); }
    // A separate IniFile reads the same path with "missing" as the fallback, so a key that no
    // dialog wrote shows as "missing" rather than as an empty value.
    std::string Written(const char* section, const char* key) const {
        return IniFile(settings.configPath).ReadText(section, key, "missing");
    }

    test::TempDir dir;
    AppSettings settings;
    test::RecordingReporter reporter;
};

TEST_F(SettingDialogsTest, ThresholdsShowInTheirUnitSystemAndSurviveOkUnchanged) {
    // With Metric 0, acceleration is shown in m/s2: the stored 0.3 G is 0.3 * 9.80665 = 2.941995,
    // shown as 2.94.
    settings.Metric = 0;
    ThresholdDialogModel dialog(settings, ThresholdDialogModel::Kind::Acceleration);
    EXPECT_EQ(dialog.UnitText(), "m/s2");
    EXPECT_EQ(dialog.Fields()[0], "2.94");  // converted: at the unit's precision
    EXPECT_EQ(dialog.Fields()[1], "4.41");
    // Ok with the very texts shown keeps 0.3 and 0.45 exactly rather than storing 2.94 / 9.80665 =
    // 0.2998, so a field left untouched loses no precision.
    EXPECT_TRUE(dialog.Ok(dialog.Fields(), reporter));
    EXPECT_EQ(settings.accelerationHard, 0.3f);
    EXPECT_EQ(settings.accelerationExtreme, 0.45f);
    // Floats are written with six decimals, so 0.3f reads back as "0.300000".
    EXPECT_EQ(Written("Acceleration", "Hard"), "0.300000");
    EXPECT_EQ(Written("Acceleration", "Extreme"), "0.450000");

    // With Metric 1 the dialog shows G, the stored unit, so braking's defaults 0.35 and 0.5 appear
    // without conversion.
    settings.Metric = 1;
    ThresholdDialogModel braking(settings, ThresholdDialogModel::Kind::Braking);
    EXPECT_EQ(braking.UnitText(), "G");
    EXPECT_EQ(braking.Fields(), (std::array<std::string, 2>{"0.35", "0.5"}));
    EXPECT_EQ(braking.Captions()[1], "Extreme Deceleration");
}

TEST_F(SettingDialogsTest, ThresholdEntriesConvertAndANonNumberIsNamedWithNothingStored) {
    settings.Metric = 0;
    ThresholdDialogModel dialog(settings, ThresholdDialogModel::Kind::Braking);
    // 9.80665 m/s2 is one G, but the second field is not a number, so the whole entry is refused:
    // brakingHard keeps 0.35 and the Braking section is not written.
    EXPECT_FALSE(dialog.Ok({"9.80665", "lots"}, reporter));
    EXPECT_EQ(settings.brakingHard, 0.35f);
    EXPECT_EQ(Written("Braking", "Hard"), "missing");
    // Exactly one message, naming the failing field by its caption and quoting its text.
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "Extreme Deceleration: \"lots\" is not a number. Nothing was saved.");
    // Surrounding spaces are accepted: "  19.6133 " parses as 19.6133 / 9.80665 = 2 G.
    EXPECT_TRUE(dialog.Ok({"9.80665", "  19.6133 "}, reporter));
    EXPECT_FLOAT_EQ(settings.brakingHard, 1.0f);
    EXPECT_FLOAT_EQ(settings.brakingExtreme, 2.0f);
    EXPECT_EQ(Written("Braking", "Hard"), "1.000000");
}

// Every dialog: a file that cannot be written is said with its path and cause, and nothing is held.
TEST_F(SettingDialogsTest, AFileThatCannotBeWrittenIsSaidAndNothingIsHeld) {
    // The folder "gone" does not exist, so each write fails and the message carries the system's
    // cause after the path.
    settings.configPath = dir.File("gone/Odrik.ini");
    const std::string said = "The settings could not be written to " + settings.configPath +
                             ": No such file or directory. Nothing was saved.";
    ThresholdDialogModel thresholds(settings, ThresholdDialogModel::Kind::Acceleration);
    EXPECT_FALSE(thresholds.Ok({"0.5", "0.6"}, reporter));
    // The in-memory value stays at its default 0.3 after the failed write, so settings and file
    // still agree.
    EXPECT_EQ(settings.accelerationHard, 0.3f);
    SpeedBandDialogModel bands(settings);
    EXPECT_FALSE(bands.Ok({"10", "20", "30"}, reporter));
    EXPECT_EQ(settings.speedBand1, 60.0f);
    // The dialog shows the stored 60 again, not the refused 10.
    EXPECT_EQ(bands.ToFields()[0], "60");
    UnitsDialogModel units(settings);
    // Click selects imperial, yet after the failed Close Metric is still 1.
    units.Click();
    EXPECT_FALSE(units.Close(reporter));
    EXPECT_EQ(settings.Metric, 1);
    // One message per dialog, three in all, each with the same text.
    ASSERT_EQ(reporter.messages.size(), 3u);
    for (const auto& message : reporter.messages) EXPECT_EQ(message.text, said);
}

TEST_F(SettingDialogsTest, ThresholdDefaultsFollowTheUnitSystem) {
    // Defaults come in the current unit system and are parsed like typed entries: in imperial,
    // "2.9" m/s2 is stored as 2.9 / 9.80665, about 0.2957 G, not the metric default 0.3. Speed
    // bands, by contrast, map their shown defaults to the exact stored ones.
    struct Case {
        int metric;
        ThresholdDialogModel::Kind kind;
        std::array<std::string, 2> fields;
        float hard;
    };
    for (const Case& c : {Case{1, ThresholdDialogModel::Kind::Acceleration, {"0.3", "0.45"}, 0.3f},
                          Case{0, ThresholdDialogModel::Kind::Acceleration, {"2.9", "4.4"}, float(2.9 / 9.80665)},
                          Case{1, ThresholdDialogModel::Kind::Braking, {"0.35", "0.5"}, 0.35f},
                          Case{0, ThresholdDialogModel::Kind::Braking, {"3.4", "4.9"}, float(3.4 / 9.80665)}}) {
        settings.Metric = c.metric;
        ThresholdDialogModel dialog(settings, c.kind);
        EXPECT_EQ(dialog.DefaultFields(), c.fields);
        EXPECT_TRUE(dialog.Ok(dialog.DefaultFields(), reporter));
        const float hard =
            c.kind == ThresholdDialogModel::Kind::Braking ? settings.brakingHard : settings.accelerationHard;
        EXPECT_FLOAT_EQ(hard, c.hard) << c.metric;
    }
}

// FromFields holds one more entry than ToFields: 0 first, then each limit again, so each band
// starts where the one before ends.
TEST_F(SettingDialogsTest, SpeedBandsRepeatEachLimitAsTheNextFromAndDefaultInBothSystems) {
    SpeedBandDialogModel metric(settings);
    EXPECT_EQ(metric.UnitText(), "KPH");
    EXPECT_EQ(metric.ToFields(), (std::array<std::string, 3>{"60", "80", "120"}));
    EXPECT_EQ(metric.FromFields(), (std::array<std::string, 4>{"0", "60", "80", "120"}));
    // The defaults 60, 90 and 120 replace the stored 80 of band 2, which FromFields, settings and
    // the file then all show.
    EXPECT_TRUE(metric.Ok(metric.DefaultFields(), reporter));
    EXPECT_EQ(metric.FromFields(), (std::array<std::string, 4>{"0", "60", "90", "120"}));
    EXPECT_EQ(settings.speedBand2, 90.0f);
    EXPECT_EQ(Written("Speed", "Band2"), "90.000000");

    settings.Metric = 0;
    SpeedBandDialogModel si(settings);
    EXPECT_EQ(si.UnitText(), "MPH");
    EXPECT_EQ(si.ToFields()[0], "37.3");  // 60 km/h, at a tenth of a mile per hour
    // The mph defaults are 60, 90 and 120 km/h divided by 1.609344 and kept to a tenth: 37.28,
    // 55.92 and 74.56 become 37.3, 55.9 and 74.6.
    EXPECT_EQ(si.DefaultFields(), (std::array<std::string, 3>{"37.3", "55.9", "74.6"}));
    // "x" in band 2 refuses all three fields, so even the valid 50 is not stored.
    EXPECT_FALSE(si.Ok({"50", "x", "74.6"}, reporter));
    EXPECT_EQ(settings.speedBand1, 60.0f);  // one field without a number: nothing stored
    EXPECT_EQ(reporter.messages.at(0).text, "Speed Band 2: \"x\" is not a number. Nothing was saved.");
    // 50 mph becomes 50 * 1.609344 = 80.4672 km/h. The middle field is the text shown for the
    // stored 90 and the last is the shown default, and both keep their exact stored values.
    EXPECT_TRUE(si.Ok({"50", si.ToFields()[1], "74.6"}, reporter));
    EXPECT_NEAR(settings.speedBand1, 80.4672, 1e-4);
    EXPECT_EQ(settings.speedBand2, 90.0f);   // as shown: kept exactly
    EXPECT_EQ(settings.speedBand3, 120.0f);  // the shown default stands for the exact default
    EXPECT_EQ(si.FromFields()[1], "50");
    EXPECT_EQ(si.FromFields()[2], "55.9");  // the stored limit, shown again
    SpeedBandDialogModel again(settings);
    const float firstBand = settings.speedBand1;
    EXPECT_TRUE(again.Ok(again.ToFields(), reporter));  // unchanged fields keep their stored values exactly
    EXPECT_EQ(settings.speedBand1, firstBand);
    // The mph defaults restore exactly 60 and 90 km/h, not 37.3 * 1.609344 = 60.03.
    EXPECT_TRUE(again.Ok(again.DefaultFields(), reporter));
    EXPECT_EQ(settings.speedBand1, 60.0f);
    EXPECT_EQ(settings.speedBand2, 90.0f);
}

TEST_F(SettingDialogsTest, UnitsClickInvertsAndClosingWritesEitherWay) {
    UnitsDialogModel dialog(settings);
    EXPECT_TRUE(dialog.MetricSelected());
    dialog.Click();  // "Imperial"
    EXPECT_FALSE(dialog.MetricSelected());
    dialog.Click();  // "Metric", or "Imperial" again: a click always inverts
    dialog.Click();
    EXPECT_TRUE(dialog.Close(reporter));  // Cancel closes the same way
    // Three clicks from metric end on imperial, which is stored as 0 both in settings and in the
    // Units section.
    EXPECT_EQ(settings.Metric, 0);
    EXPECT_EQ(Written("Units", "Metric"), "0");
    settings.Metric = 7;  // any value but 0 is metric
    EXPECT_TRUE(UnitsDialogModel(settings).MetricSelected());
}

TEST(DeviceInfoTexts, SectorCountsAndTheChartShare) {
    // Counts are right-aligned to five characters. The word is "Sector" for 0 and "Sectors" for 1
    // and 12, and a true second argument gives "Sectors" for 0 as well.
    EXPECT_EQ(SectorCountText(0), "    0 Sector");
    EXPECT_EQ(SectorCountText(12), "   12 Sectors");
    EXPECT_EQ(SectorCountText(1), "    1 Sectors");
    EXPECT_EQ(SectorCountText(0, true), "    0 Sectors");
    // UsedPercent is the first argument's share of the sum of both, as a whole percent: 1 / (1 +
    // 2) gives 33, 1 / (1 + 0) gives 100, and a zero sum gives 0 instead of dividing by zero.
    EXPECT_EQ(UsedPercent(0, 12), 0);
    EXPECT_EQ(UsedPercent(1, 0), 100);
    EXPECT_EQ(UsedPercent(1, 2), 33);
    EXPECT_EQ(UsedPercent(0, 0), 0);
    // ChartPercent places the third argument within the range of the first two: 15 in 10 ... 20
    // gives 50. A value beyond the range, or an empty range, gives no value.
    EXPECT_EQ(ChartPercent(0, 100, 30), 30);
    EXPECT_EQ(ChartPercent(10, 20, 15), 50);
    EXPECT_EQ(ChartPercent(0, 100, 101), std::nullopt);
    EXPECT_EQ(ChartPercent(5, 5, 5), std::nullopt);
    EXPECT_EQ(DeviceInfoTexts{}.serialNumber, "____");
    EXPECT_EQ(DeviceInfoTexts{}.chartValue, 30);
}

// Builds PIDs 1 to count, each described as "PID n", so row r of the dialog holds PID r + 1.
PidCatalogue Catalogue(int count) {
    PidCatalogue catalogue;
    for (int id = 1; id <= count; ++id) {
        PidInfo pid;
        pid.ID = static_cast<uint8_t>(id);
        pid.szDesc = "PID " + std::to_string(id);
        catalogue.push_back(pid);
    }
    return catalogue;
}

// Encodes the PIDs to save with the same builder the device command uses, so each check compares
// whole frames.
std::vector<uint8_t> FrameOf(const LoggedPids& pids) {
    DeviceFrame frame;
    BuildSetLoggedPids(frame, pids);
    const auto bytes = frame.Bytes();
    return {bytes.begin(), bytes.end()};
}

TEST(SetParameter, RowsColumnsAndTheTicksOfWhatTheLoggerLogs) {
    SetParameterModel dialog(Catalogue(40));
    const TextTable& table = dialog.table();
    ASSERT_EQ(table.columns.size(), 4u);
    EXPECT_EQ(table.columns[0].heading, "No ");
    EXPECT_EQ(table.columns[1].width, 0);
    EXPECT_EQ(table.columns[3].width, 400);
    // Row 12 holds PID 13: its number, its ID, its ID as two hex digits and its description.
    EXPECT_EQ(table.rows[12], (std::vector<std::string>{"13", "13", "0d", "PID 13"}));

    // An all flag ticks every row, and saving the fully ticked table gives the all flag back.
    dialog.ShowLogged(LoggedPids{true, {}});
    for (size_t row = 0; row < 40; ++row) EXPECT_TRUE(dialog.Ticked(row));
    test::RecordingReporter reporter;
    EXPECT_EQ(FrameOf(*dialog.PidsToSave(reporter)), (std::vector<uint8_t>{0x5A, 0x03, 0x10, 0xFF, 0x6C}));

    // Logged IDs 1, 12 and 13 tick rows 0, 11 and 12.
    dialog.ShowLogged(LoggedPids{false, {0x01, 0x0C, 0x0D}});
    for (size_t row = 0; row < 40; ++row) EXPECT_EQ(dialog.Ticked(row), row == 0 || row == 11 || row == 12) << row;
    // Row 11 is not fixed, so unticking it succeeds and fixedRowTouched stays empty; the saved
    // list then holds rows 0 and 12 only.
    dialog.SetChecked(11, false);
    EXPECT_EQ(dialog.fixedRowTouched(), std::nullopt);
    EXPECT_EQ(FrameOf(*dialog.PidsToSave(reporter)), (std::vector<uint8_t>{0x5A, 0x05, 0x10, 0x02, 0x01, 0x0D, 0x7F}));

    dialog.ShowLogged(std::nullopt);  // could not be read
    // An unreadable list leaves even row 0 unticked, though DeselectAll keeps that row ticked.
    EXPECT_FALSE(dialog.Ticked(0));
}

// Rows 0 and 12 are fixed: DeselectAll keeps them ticked, and an attempt to untick one is ignored
// and its row kept in fixedRowTouched.
TEST(SetParameter, FixedPidsStayTicked) {
    SetParameterModel dialog(Catalogue(20));
    dialog.SelectAll();
    dialog.DeselectAll();
    for (size_t row = 0; row < 20; ++row) EXPECT_EQ(dialog.Ticked(row), row == 0 || row == 12) << row;
    dialog.SetChecked(12, false);
    EXPECT_TRUE(dialog.Ticked(12));
    EXPECT_EQ(dialog.fixedRowTouched(), 12u);
}

// With 120 rows, all ticked saves as the all flag. One unticked leaves 119, above the 100 named in
// the message, so nothing is returned and one message is reported.
TEST(SetParameter, MoreThanTheLoggerKeepsIsRefusedUnlessEveryRowIsTicked) {
    test::RecordingReporter reporter;
    SetParameterModel dialog(Catalogue(120));
    dialog.SelectAll();
    EXPECT_EQ(dialog.PidsToSave(reporter), (LoggedPids{true, {}}));
    dialog.SetChecked(50, false);
    EXPECT_EQ(dialog.PidsToSave(reporter), std::nullopt);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find("at most 100"), std::string::npos);
    dialog.DeselectAll();
    // Rows 0 and 12 are already ticked and lie among the first 100, so exactly 100 are ticked and
    // accepted.
    for (size_t row = 0; row < 100; ++row) dialog.SetChecked(row, true);
    EXPECT_EQ(dialog.PidsToSave(reporter)->pids.size(), 100u);
}

TEST(SetParameter, CatalogueDisplayShowsTheUnitOfTheSystem) {
    PidCatalogue catalogue = Catalogue(2);
    catalogue[1].szUnit = "km/h";
    catalogue[1].szSIUnit = "mph";
    catalogue[1].Func1 = {"X1"};
    // The second argument picks the unit column: 1 gives szUnit and 0 gives szSIUnit. Func1's
    // first text appears in the eighth column.
    const TextTable metric = PidCatalogueTable(catalogue, 1);
    EXPECT_EQ(metric.rows[1], (std::vector<std::string>{"2", "02", "PID 2", "km/h", "0", "0", "0", "X1", ""}));
    EXPECT_EQ(PidCatalogueTable(catalogue, 0).rows[1][3], "mph");
}

}  // namespace
}  // namespace odrik::vm

namespace odrik::vm {
namespace {

// An image sent to its last block without the boot loader's end confirmation fails aloud; an update
// confirmed, stopped or failed earlier (said as it happened) adds nothing.
TEST(UpdateDialog, LastBlockWithoutConfirmationIsAFailureWithItsCause) {
    // Only a result that claims success without confirmation and without a stop fails here. The
    // last sent block, 30, equals blockCount, and both appear in the message.
    struct Case {
        bool result, confirmed, stopped;
        bool fails;
    };
    for (const Case& c : {Case{true, false, false, true}, Case{true, true, false, false},
                          Case{true, false, true, false}, Case{false, false, false, false}}) {
        UpdateDialogModel model;
        model.Start();
        FirmwareUpdateResult result;
        result.result = c.result;
        result.confirmed = c.confirmed;
        result.stopped = c.stopped;
        result.blockCount = 30;
        result.sentBlocks = {1, 2, 30};
        const auto failure = model.Finish(result);
        // Finish ends the running state whether or not it fails.
        EXPECT_FALSE(model.running());
        ASSERT_EQ(failure.has_value(), c.fails);
        if (failure) {
            EXPECT_EQ(failure->first, "Failed to update!");
            EXPECT_EQ(failure->second, "Update failed: no end confirmation (blocks 30, block 30).");
        }
    }
}

}  // namespace
}  // namespace odrik::vm
