/*
 * Tests the trip plot view model against trips stored through the detail fixture. Each test stores
 * trips, opens the model on a position in the shared list, then drives the PID choices, the trip
 * choice, the chart, the player and delete. It checks the texts and chart state the view reads.
 * The full trip logs coolant, engine speed and vehicle speed for 120 samples, so each value and
 * range can be worked out from the sample index. The unit system and the plot colour are changed
 * through the fixture's program settings and home folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/base/TripEncodings.h"
#include "core/database/ReportQueries.h"
#include "viewmodels/views/DetailFixture.h"
#include "viewmodels/views/TripPlotModel.h"

namespace odrik::vm {
namespace {

// The detail views' catalogue; trips as the trip log's query gives them, in a list the view shares.
class TripPlotModelTest : public test::DetailFixture {
protected:
    // Stores one trip logging the PIDs in `pids`, a hex text such as "05 0C 0D ", with its
    // trouble-code records `dtcs`. Its `count` payloads come from calling `sample` with each index
    // from 0, and the stored record is appended to `trips`.
    void Store(const std::string& pids, int count, const std::function<std::vector<uint8_t>(int)>& sample,
               const std::vector<DtcFrameRecord>& dtcs = {}) {
        std::vector<uint8_t> list;
        // If the PID text does not parse, the test is marked failed and this helper returns before
        // anything is stored.
        ASSERT_TRUE(HexTextToBytes(pids, list));
        std::vector<std::vector<uint8_t>> payloads;
        payloads.reserve(static_cast<size_t>(count));
        for (int j = 0; j < count; ++j) payloads.push_back(sample(j));
        trips.push_back(DetailFixture::Store(list, payloads, dtcs));
    }

    // 120 samples: coolant 40 + j % 50 degrees, engine speed 1000 + 4 j rpm, speed j % 100 km/h.
    void StoreFullTrip() {
        Store("05 0C 0D ", 120, [](int j) {
            // Engine speed is sent as four times the rpm in two big-endian bytes: at j = 0, 4000
            // gives the bytes 0x0F and 0xA0.
            const int rpm = (1000 + 4 * j) * 4;
            // Coolant is sent as the degrees plus 40, so j = 0 sends 80 for 40 degrees; the bytes
            // follow the PID list's order 05, 0C, 0D.
            return std::vector<uint8_t>{static_cast<uint8_t>(80 + j % 50), static_cast<uint8_t>(rpm >> 8),
                                        static_cast<uint8_t>(rpm), static_cast<uint8_t>(j % 100)};
        });
    }

    // The list shared with the model: Open reads samples into these records, and DeleteTrip
    // removes records from it.
    std::vector<TripRecord> trips;
};

TEST_F(TripPlotModelTest, OpensBlackWithTheTripsChartablePidsAndThePositionAtTheEnd) {
    StoreFullTrip();
    TripPlotModel model(program);
    model.Open(trips, 0);
    EXPECT_EQ(trips[0].samples.size(), 120u);  // read once into the shared list
    // Every slot offers the empty entry first and then the trip's PIDs; entry 0 is selected, so no
    // series is drawn.
    for (int slot = 0; slot < kPlotSlotCount; ++slot) {
        EXPECT_EQ(model.pidChoice(slot).entries,
                  (std::vector<std::string>{"", "Engine coolant temperature", "Engine RPM", "Vehicle speed"}));
        EXPECT_EQ(model.pidChoice(slot).selected, 0u);
    }
    EXPECT_TRUE(model.chart().visible().empty());
    EXPECT_EQ(model.positionText(), "120/120");
    // The slider runs over sample indices, 0 to 119 for 120 samples, and starts on the last,
    // matching "120/120".
    EXPECT_EQ(model.sliderMaximum(), 119);
    EXPECT_EQ(model.sliderPosition(), 119);
    EXPECT_EQ(model.tripChoice().entries, (std::vector<std::string>{"1"}));
    EXPECT_EQ(model.tripCountText(), "1");
    EXPECT_EQ(model.troubleLines(), (std::vector<std::string>{"No error"}));
    EXPECT_EQ(model.player().steps().entries.size(), 19u);
    EXPECT_EQ(model.player().steps().text, "100ms");
    EXPECT_EQ(model.chart().cursorColour(), (PlotRgb{0, 0, 255}));
}

TEST_F(TripPlotModelTest, SeriesInTheUnitSystemWithTheirRange) {
    StoreFullTrip();
    TripPlotModel model(program);
    model.Open(trips, 0);
    model.ChoosePid(0, 1);  // coolant: 40 ... 89 degrees, at offset 0
    model.ChoosePid(1, 3);  // speed, at offset 3 after the engine speed's 2 bytes
    const PlotChart& chart = model.chart();
    EXPECT_EQ(chart.visible(), (std::vector<int>{0, 1}));
    // Sample 1 has j = 1, so coolant is 40 + 1; the range covers the 50 values 40 to 89 that j %
    // 50 produces.
    EXPECT_EQ(chart.slot(0).values[1], 41.0);
    EXPECT_EQ(chart.slot(0).min, 40.0);
    EXPECT_EQ(chart.slot(0).max, 89.0);
    EXPECT_EQ(chart.slot(0).unit, "°C");
    // Speed at j = 99 is 99 km/h, the top of j % 100.
    EXPECT_EQ(chart.slot(1).values[99], 99.0);
    EXPECT_EQ(chart.slot(1).unit, "km/h");
    EXPECT_EQ(model.PidTexts(), (std::vector<std::string>{"Engine coolant temperature", "Vehicle speed", "", ""}));

    // The slot is chosen again after the switch so its series is built in the new unit system; 89
    // °C gives 89 × 1.8 + 32 = 192.2 °F.
    program.settings().Metric = 0;
    model.ChoosePid(0, 1);
    EXPECT_EQ(chart.slot(0).unit, "°F");
    EXPECT_NEAR(chart.slot(0).max, 89 * 1.8 + 32, 1e-3);

    model.ChoosePid(1, 0);  // the empty entry drops the series
    EXPECT_EQ(chart.visible(), (std::vector<int>{0}));
    EXPECT_FALSE(model.slotPid(1).has_value());
}

TEST_F(TripPlotModelTest, AFlatSeriesSpansOneEitherSide) {
    // Thirty samples all at 55 km/h: since min equals max, the range is widened by one on each
    // side, giving 54 to 56.
    Store("0D ", 30, [](int) { return std::vector<uint8_t>{55}; });
    TripPlotModel model(program);
    model.Open(trips, 0);
    model.ChoosePid(0, 1);
    EXPECT_EQ(model.chart().slot(0).min, 54.0);
    EXPECT_EQ(model.chart().slot(0).max, 56.0);
}

TEST_F(TripPlotModelTest, ATripWithoutThePidShowsTheEmptyEntryAndKeepsThePid) {
    StoreFullTrip();
    // The second trip logs only vehicle speed, 20 samples of 0 to 19, with one trouble-code record
    // 100 seconds into the test day.
    Store("0D ", 20, [](int j) { return std::vector<uint8_t>{static_cast<uint8_t>(j)}; },
          {{test::kDay, 100, "01 43 ", "13 43 "}});
    TripPlotModel model(program);
    model.Open(trips, 0);
    model.ChoosePid(0, 1);  // coolant, which the second trip did not log
    model.ChooseTrip(1);
    // Slot 0 keeps PID 05 even though this trip lacks it. The entries hold only the empty entry
    // and speed, entry 0 is selected and nothing is drawn. Going back to trip 0 shows coolant
    // again.
    EXPECT_EQ(model.pidChoice(0).entries, (std::vector<std::string>{"", "Vehicle speed"}));
    EXPECT_EQ(model.pidChoice(0).selected, 0u);
    EXPECT_EQ(model.slotPid(0), uint8_t{5});
    EXPECT_TRUE(model.chart().visible().empty());
    EXPECT_EQ(model.positionText(), "20/20");
    // The first code has a catalogue text; the second has none and is shown as not found.
    EXPECT_EQ(
        model.troubleLines(),
        (std::vector<std::string>{"2024-06-12 00:01:40", "P0143 O2 Sensor Circuit Low Voltage", "can't find 1343!"}));
    model.ShowTrip(0);
    EXPECT_EQ(model.pidChoice(0).text, "Engine coolant temperature");
    EXPECT_EQ(model.chart().visible(), (std::vector<int>{0}));
    EXPECT_EQ(model.positionText(), "120/120");
}

TEST_F(TripPlotModelTest, Player) {
    StoreFullTrip();
    TripPlotModel model(program);
    model.Open(trips, 0);
    model.ChoosePid(0, 2);
    PlotChart& chart = model.chart();

    // The whole trip shown: the first tick loses one sample at the start and ends the play.
    model.player().TogglePlay();
    EXPECT_TRUE(model.player().playing());
    EXPECT_EQ(model.player().IntervalMs(), 100);
    model.player().Tick();
    EXPECT_FALSE(model.player().playing());
    EXPECT_EQ(chart.viewStart(), 1);
    EXPECT_EQ(chart.viewEnd(), 119);

    // Samples 0 ... 100 at 10 ms: 19 steps to 19 ... 119, the next one reports the end.
    chart.Restore();
    chart.SetClientSize(445, 300);  // 395 plot pixels: a drag from 45 to 378 keeps samples 0 ... 100
    chart.ButtonDown(45, 100);
    chart.ButtonUp(378, 100);
    ASSERT_EQ(chart.viewEnd() - chart.viewStart(), 100);
    model.player().SetStepText("10ms");
    model.player().TogglePlay();
    EXPECT_TRUE(model.player().playing());
    EXPECT_EQ(model.player().IntervalMs(), 10);
    EXPECT_EQ(chart.viewStart(), 0);
    for (int tick = 0; tick < 19; ++tick) model.player().Tick();
    EXPECT_TRUE(model.player().playing());
    EXPECT_EQ(chart.viewEnd(), 119);
    EXPECT_EQ(model.positionText(), "120/120");
    model.player().Tick();
    EXPECT_FALSE(model.player().playing());

    model.player().First();
    EXPECT_EQ(chart.viewStart(), 0);
    EXPECT_EQ(model.sliderPosition(), 99);  // the window's end: the last step took one sample off
    model.player().Last();
    EXPECT_EQ(chart.viewEnd(), 119);
    model.player().MoveTo(50);  // within the window's width: the window goes to the start
    EXPECT_EQ(model.sliderPosition(), 99);
    // A typed step never spins the timer: no number is the usual step, a number stays within the steps.
    for (const auto& [typed, ms] : {std::pair{"fast", 100},
                                    {"0ms", 10},
                                    {"-5", 10},
                                    {" 250 ms", 250},
                                    {"5000", 1000},
                                    {"99999999999999999999", 1000}}) {
        // A number below the steps gives 10 ms and one above gives 1000 ms. A text with no number
        // gives the usual 100 ms, and a number too large for any integer also gives 1000 ms.
        model.player().SetStepText(typed);
        EXPECT_EQ(model.player().IntervalMs(), ms) << typed;
    }
}

TEST_F(TripPlotModelTest, DeleteShowsTheTripNowAtThePositionOrKeepsTheLastView) {
    StoreFullTrip();
    Store("0D ", 20, [](int j) { return std::vector<uint8_t>{static_cast<uint8_t>(j)}; });
    TripPlotModel model(program);
    model.Open(trips, 1);
    // The model was opened on position 1, the 20-sample trip; deleting it moves to index 0, the
    // 120-sample trip, shown at its end.
    EXPECT_TRUE(model.DeleteTrip());
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(model.tripIndex(), 0u);
    EXPECT_EQ(model.positionText(), "120/120");
    EXPECT_EQ(model.tripCountText(), "1");
    TripSampleList left;
    // Reading the remaining trip's samples back from the database shows the delete took only the
    // deleted trip's samples.
    ASSERT_TRUE(QueryTripSamples(program.database(), left, trips[0].ID));
    EXPECT_EQ(left.size(), 120u);
    EXPECT_TRUE(model.DeleteTrip());
    EXPECT_TRUE(trips.empty());
    EXPECT_EQ(model.positionText(), "120/120");  // the view keeps what it showed
    // With the list empty, DeleteTrip returns false.
    EXPECT_FALSE(model.DeleteTrip());
}

TEST_F(TripPlotModelTest, PlotSettingsAndPicturePathInTheHomeFolder) {
    // The home folder's rec.ini sets the cursor colour, and the check right after construction
    // shows the model reads it when built. 65280 comes out green, where the first test's default
    // is blue.
    std::ofstream(home.dir.File("rec.ini")) << "[Plot]\nnumber=65280\n";
    TripPlotModel model(program);
    EXPECT_EQ(model.chart().cursorColour(), (PlotRgb{0, 255, 0}));
    EXPECT_EQ(ColourFromSetting(255), (PlotRgb{255, 0, 0}));
    // PicturePath gives tmp/plot.bmp in the home folder and also creates the tmp folder.
    const std::string path = model.PicturePath();
    EXPECT_EQ(path, home.dir.File("tmp/plot.bmp"));
    EXPECT_TRUE(std::filesystem::is_directory(home.dir.File("tmp")));
    // A failed picture is reported once through the home reporter, with a message naming the
    // picture's path.
    model.ReportPictureFailed();
    ASSERT_EQ(home.reporter.messages.size(), 1u);
    EXPECT_NE(home.reporter.messages[0].text.find("tmp/plot.bmp"), std::string::npos);
}

}  // namespace
}  // namespace odrik::vm
