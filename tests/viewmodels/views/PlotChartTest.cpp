/*
 * Drives PlotChart as a pointer-and-button model on a fixed 445 x 300 client and checks the
 * PlotGeometry layout functions against hand-computed pixels. The Chart helper wires viewChanged
 * and redraw to recorders, sets the time base, and fills each requested slot on a 0 ... 100 scale
 * before calling Reset. Window operations such as zoom, restore, drag, play and scroll move
 * viewStart and viewEnd, and each change notifies the end and the sample count. LayOutPlot splits
 * the plot area into bands, and the axis, readout and sample-pixel functions map times, values and
 * indices onto them. A last test checks BMP file bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "core/reports/BmpFile.h"
#include "viewmodels/views/PlotChart.h"
#include "viewmodels/views/PlotGeometry.h"

namespace odrik::vm {
namespace {

// A chart of `count` samples on a 445 x 300 surface: the stacked plot area is 45, 5 ... 440, 275,
// 395 pixels wide, and every notification is recorded.
struct Chart {
    // The callbacks are set before Reset, so Reset's notification of the whole-trip window is the
    // first one recorded.
    explicit Chart(int count, const std::vector<int>& slots = {0}, int32_t start = 0, float period = 1.0f) {
        chart.viewChanged = [this](int end, int samples) { notified.push_back({end, samples}); };
        chart.redraw = [this] { ++redraws; };
        chart.SetClientSize(445, 300);
        chart.SetTimeBase(count, start, period);
        for (int slot : slots) {
            std::vector<double> values(static_cast<size_t>(count));
            // Each slot holds j mod 100, so sample 100 reads 0.
            for (size_t j = 0; j < values.size(); ++j) values[j] = static_cast<double>(j % 100);
            chart.SetSeries(slot, values, {}, 0.0, 100.0, "km/h");
        }
        chart.Reset();
    }
    std::pair<int, int> View() const { return {chart.viewStart(), chart.viewEnd()}; }

    PlotChart chart;
    std::vector<std::pair<int, int>> notified;
    int redraws = 0;
};

TEST(PlotChartTest, WindowOperationsFollowTheWindowRuleAndNotify) {
    Chart c(44);
    EXPECT_EQ(c.View(), std::make_pair(0, 43));
    ASSERT_EQ(c.notified.size(), 1u);
    EXPECT_EQ(c.notified.back(), std::make_pair(43, 44));

    // The results fit a quarter of the span per side, truncated: 43 div 4 = 10 gives 10 ... 33,
    // and ZoomOut from there adds 23 div 4 = 5 each side for 5 ... 38.
    c.chart.ZoomIn();
    EXPECT_EQ(c.View(), std::make_pair(10, 33));
    c.chart.ZoomIn();  // 13 samples would remain: not above 20
    EXPECT_EQ(c.View(), std::make_pair(10, 33));
    EXPECT_EQ(c.notified.size(), 3u);  // notified all the same
    c.chart.ZoomOut();
    EXPECT_EQ(c.View(), std::make_pair(5, 38));
    c.chart.Restore();
    EXPECT_EQ(c.View(), std::make_pair(0, 43));
    c.chart.ZoomOut();  // the whole trip: the end comes back to the last sample
    EXPECT_EQ(c.View(), std::make_pair(0, 43));
    EXPECT_EQ(c.notified.back(), std::make_pair(43, 44));
}

TEST(PlotChartTest, AWindowNarrowerThanFourSamplesCannotBeWidened) {
    // With 396 samples over 395 pixels each pixel is one sample at x = 45 + index, so x 145 and
    // 149 select samples 100 ... 104.
    Chart c(396);
    c.chart.ButtonDown(145, 100);
    c.chart.ButtonUp(149, 100);  // samples 100 ... 104
    ASSERT_EQ(c.View(), std::make_pair(100, 104));
    c.chart.ButtonDown(145, 100);
    c.chart.ButtonUp(440, 100);  // 3 of the window's 4 samples
    ASSERT_EQ(c.View(), std::make_pair(101, 104));
    // A span of 3 widens by 3 div 4 = 0 on each side, so ZoomOut leaves the window as it is; only
    // Restore brings back the whole trip.
    c.chart.ZoomOut();
    EXPECT_EQ(c.View(), std::make_pair(101, 104));
    c.chart.Restore();
    EXPECT_EQ(c.View(), std::make_pair(0, 395));
}

TEST(PlotChartTest, PlayStepAndScrollTo) {
    Chart c(11);
    c.chart.ButtonDown(45, 100);
    c.chart.ButtonUp(404, 100);  // (404 - 45) * 10 div 395 = 9
    ASSERT_EQ(c.View(), std::make_pair(0, 9));
    // PlayStep moves the window one sample right and reports false while it can go on. Once the
    // end sits on the last sample, the next step moves only the start and reports true.
    EXPECT_FALSE(c.chart.PlayStep());
    EXPECT_EQ(c.View(), std::make_pair(1, 10));
    EXPECT_TRUE(c.chart.PlayStep());
    EXPECT_EQ(c.View(), std::make_pair(2, 10));
    EXPECT_EQ(c.notified.back(), std::make_pair(10, 11));

    Chart wide(100);
    wide.chart.ButtonDown(45, 100);
    wide.chart.ButtonUp(85, 100);  // 40 * 99 div 395 = 10: samples 0 ... 10
    ASSERT_EQ(wide.View(), std::make_pair(0, 10));
    // The same ten-sample span: ScrollTo(5) leaves 0 ... 10, and ScrollTo(50) ends it at sample
    // 50.
    wide.chart.ScrollTo(5);
    EXPECT_EQ(wide.View(), std::make_pair(0, 10));
    wide.chart.ScrollTo(50);
    EXPECT_EQ(wide.View(), std::make_pair(40, 50));
}

TEST(PlotChartTest, ZoomByDrag) {
    struct Case {
        const char* name;
        int from, to;  // x of press and release, on the window 100 ... 200 of 396 samples
        std::pair<int, int> view;
    };
    // Each case first drags samples 100 ... 200 out of the whole trip. Inside that window a pixel
    // is 100 / 395 samples, so 45 + 79 and 45 + 316 map to 120 and 180.
    const Case cases[] = {
        {"to the right", 45 + 79, 45 + 316, {120, 180}},
        {"across fewer than three samples", 145, 153, {100, 200}},
        {"a click without movement", 145, 145, {100, 200}},
        {"to the left widens by the share of the plot width", 245, 145, {74, 225}},
        {"far to the left stops at the trip's ends", 440, 46, {0, 299}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Chart c(396);
        c.chart.ButtonDown(145, 50);
        c.chart.ButtonUp(245, 50);
        ASSERT_EQ(c.View(), std::make_pair(100, 200));
        c.chart.ButtonDown(test.from, 50);
        c.chart.PointerMove(test.to, 60);
        c.chart.ButtonUp(test.to, 60);
        EXPECT_EQ(c.View(), test.view);
        EXPECT_FALSE(c.chart.dragging());
    }
    Chart outside(396);
    outside.chart.ButtonDown(145, 50);
    outside.chart.ButtonUp(145, 290);  // below the plot area: the drag goes on
    EXPECT_TRUE(outside.chart.dragging());
    outside.chart.PointerMove(200, 50);  // it ends when the pointer leaves the control
    outside.chart.PointerLeave();
    EXPECT_FALSE(outside.chart.dragging());
    EXPECT_EQ(outside.View(), std::make_pair(0, 395));
}

TEST(PlotChartTest, PointerSetsTheCursorIndexInsideThePlotOnly) {
    Chart c(396);
    c.chart.PointerMove(145, 100);
    // Inside the plot, x 145 is sample 100 of the whole trip, and the pointer counts as over the
    // chart.
    EXPECT_EQ(c.chart.cursorIndex(), 100);
    EXPECT_TRUE(c.chart.pointerOver());
    const int redraws = c.redraws;
    c.chart.PointerMove(20, 100);  // over the value labels: no redraw, the index stays
    EXPECT_EQ(c.redraws, redraws);
    EXPECT_EQ(c.chart.cursorIndex(), 100);
    EXPECT_EQ(c.chart.cursor(), (PlotPoint{20, 100}));
    // A shorter trip never lets the read-out read beyond its samples.
    c.chart.SetTimeBase(50, 0, 1.0f);
    EXPECT_EQ(c.chart.cursorIndex(), 49);
}

TEST(PlotChartTest, DoubleClickShowsOneBand) {
    // With a single series a double click leaves all bands shown.
    Chart one(100, {2});
    one.chart.DoubleClick(200);
    EXPECT_FALSE(one.chart.singleBand());

    Chart two(100, {1, 3});
    two.chart.DoubleClick(200);  // (300 - 0) div 2 = 150 pixels a band: the second
    ASSERT_TRUE(two.chart.singleBand());
    // The single band takes the full plot area, 5 ... 275, for the chosen slot 3.
    PlotLayout layout = LayOutPlot(two.chart);
    ASSERT_EQ(layout.bands.size(), 1u);
    EXPECT_EQ(layout.bands[0].slot, 3);
    EXPECT_EQ(layout.bands[0].top, 5);
    EXPECT_EQ(layout.bands[0].bottom, 275);
    // A second double click returns to all bands.
    two.chart.DoubleClick(10);
    EXPECT_FALSE(two.chart.singleBand());

    Chart three(100, {0, 1, 2});
    // Three bands of 100 pixels each: y 299 lies in the third, number 2.
    three.chart.DoubleClick(299);
    EXPECT_EQ(three.chart.bandNumber(), 2);
}

TEST(PlotGeometryTest, AreasBandsAndSeparators) {
    Chart none(100, {});
    // Without a series the layout is empty.
    EXPECT_TRUE(LayOutPlot(none.chart).empty);

    Chart one(100, {1});
    PlotLayout layout = LayOutPlot(one.chart);
    EXPECT_EQ(layout.area, (PlotRect{45, 5, 440, 275}));
    ASSERT_EQ(layout.bands.size(), 1u);
    // A lone band carries its value axis.
    EXPECT_TRUE(layout.bands[0].valueAxis);

    Chart three(100, {0, 2, 3});
    layout = LayOutPlot(three.chart);
    ASSERT_EQ(layout.bands.size(), 3u);  // (275 - 5) div 3 = 90
    // Bands follow the order of the slots given: slot 2 is second, from 5 + 90 = 95 to 185, and
    // the last ends at the area's bottom.
    EXPECT_EQ(layout.bands[1].slot, 2);
    EXPECT_EQ(layout.bands[1].top, 95);
    EXPECT_EQ(layout.bands[1].bottom, 185);
    EXPECT_EQ(layout.bands[2].bottom, 275);
    // Separators are the tops of every band after the first.
    EXPECT_EQ(layout.separators, (std::vector<int>{95, 185}));

    // Merging moves the area's left edge from 45 to 5, and every series spans the whole area
    // without its own axis.
    three.chart.SetMerged(true);
    layout = LayOutPlot(three.chart);
    EXPECT_EQ(layout.area, (PlotRect{5, 5, 440, 275}));
    ASSERT_EQ(layout.bands.size(), 3u);
    for (const SeriesBand& band : layout.bands) {
        EXPECT_EQ(band.top, 5);
        EXPECT_EQ(band.bottom, 275);
        EXPECT_FALSE(band.valueAxis);
    }
    EXPECT_TRUE(layout.separators.empty());
}

TEST(PlotGeometryTest, TimeLabelsWrapAtMidnight) {
    Chart c(101, {0}, 86390, 1.0f);  // 395 pixels: 4 labels over 100 seconds
    // Label times wrap modulo a day: 86390 + 25 = 86415 shows as 00:00:15.
    const std::vector<TimeLabel> labels = TimeAxisLabels(c.chart, c.chart.plotArea());
    ASSERT_EQ(labels.size(), 4u);
    const char* texts[] = {"23:59:50", "00:00:15", "00:00:40", "00:01:05"};
    const int xs[] = {45, 143, 241, 339};  // steps of 98.75, cut each time
    for (size_t k = 0; k < labels.size(); ++k) {
        EXPECT_EQ(labels[k].text, texts[k]);
        EXPECT_EQ(labels[k].x, xs[k]);
        // Label tops sit 5 below the area's bottom at 275.
        EXPECT_EQ(labels[k].top, 280);
        // Only the first label, at the area's left edge, has no tick.
        EXPECT_EQ(labels[k].tick, k > 0);
    }
    // Fewer samples than room: one label per sample step; half-second periods.
    Chart short_(3, {0}, 3600, 0.5f);
    const std::vector<TimeLabel> two = TimeAxisLabels(short_.chart, short_.chart.plotArea());
    ASSERT_EQ(two.size(), 2u);
    // Index 1 of a two-step span lands at 395 / 2 = 197.5, cut to 197.
    EXPECT_EQ(two[1].x, 45 + 197);
    EXPECT_EQ(two[1].text, "01:00:00");  // 3600 + 0.5
    Chart single(1);
    // A single sample spans no time, so it gets no labels and its transform is not drawn.
    EXPECT_TRUE(TimeAxisLabels(single.chart, single.chart.plotArea()).empty());
    EXPECT_FALSE(TransformOf(single.chart, LayOutPlot(single.chart).bands[0], single.chart.plotArea()).drawn);
}

TEST(PlotGeometryTest, ValueAxisLabels) {
    struct Case {
        double min, max;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {0.0, 100.0, {"0", "20", "40", "60", "80", "100"}},
        {0.5, 1.25, {"0.5", "0.65", "0.8", "0.95", "1.1", "1.25"}},
        {-40.0, 215.0, {"-40", "11", "62", "113", "164", "215"}},
    };
    const SeriesBand band{0, 5, 140, true};  // (140 - 10) div 25 = 5 steps of 26 pixels
    for (const Case& test : cases) {
        // Each label is the minimum plus k fifths of the range: (215 - (-40)) / 5 = 51 gives -40,
        // 11, 62 and so on.
        PlotSlot slot{{1.0}, {}, test.min, test.max, ""};
        const ValueAxis axis = ValueAxisOf(slot, band, {45, 5, 440, 275});
        // The arrow's tip is the area's top left corner, and labels end at x 43, two pixels left
        // of the area.
        EXPECT_EQ(axis.arrow[1], (PlotPoint{45, 5}));
        EXPECT_EQ(axis.right, 43);
        ASSERT_EQ(axis.labels.size(), 6u);
        const int ys[] = {140, 114, 88, 62, 36, 10};
        // The middle tops sit 10 above their y; the lowest sits 14 above and the highest 6 above.
        const int tops[] = {126, 104, 78, 52, 26, 4};
        for (size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(axis.labels[k].text, test.texts[k]);
            EXPECT_EQ(axis.labels[k].y, ys[k]);
            EXPECT_EQ(axis.labels[k].top, tops[k]);
            EXPECT_EQ(axis.labels[k].tick, k > 0);
        }
    }
    // A range of 0.00005 is too flat for labels.
    PlotSlot flat{{1.0}, {}, 1.0, 1.00005, ""};
    EXPECT_TRUE(ValueAxisOf(flat, band, {45, 5, 440, 275}).labels.empty());
    // A band from 5 to 29 holds (29 - 10) div 25 = 0 steps, so it gets no labels.
    EXPECT_TRUE(ValueAxisOf(PlotSlot{{1.0}, {}, 0, 10, ""}, {0, 5, 29, true}, {45, 5, 440, 275}).labels.empty());
}

TEST(PlotGeometryTest, SamplesLandOnPixelsWithinTheBand) {
    PlotChart chart;
    chart.SetClientSize(445, 300);
    chart.SetTimeBase(6, 0, 1.0f);
    // Max, min, above max, below min, the middle, and a flat series' value v on v - 1 ... v + 1.
    chart.SetSeries(0, {100.0, 0.0, 150.0, -20.0, 50.0, 50.0}, {}, 0.0, 100.0, "");
    chart.SetSeries(1, {7.0, 7.0, 7.0, 7.0, 7.0, 7.0}, {}, 6.0, 8.0, "");
    chart.Reset();
    const PlotLayout layout = LayOutPlot(chart);
    ASSERT_EQ(layout.bands.size(), 2u);  // 5 ... 140 and 140 ... 275
    std::vector<PlotPoint> points;
    const auto collect = [&](int x, int y) { points.push_back({x, y}); };
    ForEachSamplePixel(TransformOf(chart, layout.bands[0], layout.area), chart.slot(0).values, collect);
    // x steps by 395 / 5 = 79. y is the band's bottom less 3 less the value's share of 135, cut
    // and kept 3 pixels inside the band: 50 gives 137 - 67.5 = 69, while 100, 150 and -20 pin at 8
    // and 137.
    EXPECT_EQ(points, (std::vector<PlotPoint>{{45, 8}, {124, 137}, {203, 8}, {282, 137}, {361, 69}, {440, 69}}));
    points.clear();
    ForEachSamplePixel(TransformOf(chart, layout.bands[1], layout.area), chart.slot(1).values, collect);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[0].y, 204);  // 272 - 1 * 135 / 2
}

// 36,000 samples on 395 pixel columns: each column draws its lowest and highest point only, in the
// order they came, so a one-sample spike and a one-sample dip stay; the line covers in every column
// exactly the pixels all its samples' points cover. A window of at most two samples per column
// draws every sample.
TEST(PlotGeometryTest, ManySamplesDrawTheLowestAndHighestOfEachPixelColumn) {
    constexpr int kSamples = 36000;
    PlotChart chart;
    chart.SetClientSize(445, 300);
    chart.SetTimeBase(kSamples, 0, 1.0f);
    std::vector<double> values(kSamples);
    for (size_t j = 0; j < values.size(); ++j) values[j] = 40.0 + static_cast<double>(j % 7);
    values[12345] = 100.0;  // a spike
    values[23456] = 0.0;    // a dip
    chart.SetSeries(0, values, {}, 0.0, 100.0, "");
    chart.Reset();
    const PlotLayout layout = LayOutPlot(chart);
    const SeriesTransform transform = TransformOf(chart, layout.bands[0], layout.area);
    const int width = layout.area.r - layout.area.l;

    // Records, for each pixel column, the least and greatest y over every sample.
    std::map<int, std::pair<int, int>> everySample;  // column: least and greatest y
    ForEachSamplePixel(transform, values, [&](int x, int y) {
        auto [it, added] = everySample.try_emplace(x, y, y);
        it->second = {std::min(it->second.first, y), std::max(it->second.second, y)};
    });
    std::vector<PlotPoint> drawn;
    // The drawn points get the plot's 395 columns as their width.
    ForEachDrawnPoint(transform, values, width, [&](int x, int y) { drawn.push_back({x, y}); });
    // At most two drawn points per column.
    EXPECT_LE(drawn.size(), 2 * everySample.size());
    std::map<int, std::pair<int, int>> drawnColumns;
    for (const PlotPoint& p : drawn) {
        auto [it, added] = drawnColumns.try_emplace(p.x, p.y, p.y);
        it->second = {std::min(it->second.first, p.y), std::max(it->second.second, p.y)};
    }
    // Every column's drawn points reach exactly the same least and greatest y as all its samples.
    EXPECT_EQ(drawnColumns, everySample);
    const int spikeY = SampleY(transform, 100.0);
    const int dipY = SampleY(transform, 0.0);
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const PlotPoint& p) { return p.y == spikeY; }));
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const PlotPoint& p) { return p.y == dipY; }));
    // Column after column, left to right.
    for (size_t i = 1; i < drawn.size(); ++i) EXPECT_LE(drawn[i - 1].x, drawn[i].x);

    std::vector<PlotPoint> few;
    std::vector<PlotPoint> fewDrawn;
    ForEachSamplePixel(transform, values, [&](int x, int y) { few.push_back({x, y}); });
    // kSamples / 2 columns give each column two samples, so the drawn points equal the sample
    // points in the same order.
    ForEachDrawnPoint(transform, values, kSamples / 2, [&](int x, int y) { fewDrawn.push_back({x, y}); });
    EXPECT_EQ(fewDrawn, few);
}

TEST(PlotGeometryTest, ReadoutAndCursorLine) {
    Chart c(396, {0, 2}, 3600, 2.0f);
    c.chart.PointerMove(145, 100);  // sample 100: 100 % 100 = 0
    PlotLayout layout = LayOutPlot(c.chart);
    EXPECT_TRUE(CursorLineShown(c.chart, layout.area));
    std::vector<ReadoutLine> lines = ReadoutOf(c.chart, layout.bands[0], layout.area);
    ASSERT_EQ(lines.size(), 2u);
    // The time is start plus index times period: 3600 + 100 * 2 = 3800 seconds, 01:03:20.
    EXPECT_EQ(lines[0].text, "Time: 01:03:20 ");
    // The time line starts 2 below the area's top at 5, and the value line sits 28 lower, at 35.
    EXPECT_EQ(lines[0].top, 7);
    EXPECT_EQ(lines[1].text, "0 km/h");
    EXPECT_EQ(lines[1].top, 35);
    EXPECT_FALSE(lines[0].rightAligned);
    c.chart.PointerMove(400, 200);  // within 100 pixels of the right edge
    lines = ReadoutOf(c.chart, layout.bands[1], layout.area);
    ASSERT_EQ(lines.size(), 1u);  // slot 2: no time line
    EXPECT_EQ(lines[0].top, 150);
    EXPECT_TRUE(lines[0].rightAligned);
    // A right-aligned line ends at the pointer's x.
    EXPECT_EQ(lines[0].x, 400);
    c.chart.SetMerged(true);
    lines = ReadoutOf(c.chart, LayOutPlot(c.chart).bands[1], c.chart.plotArea());
    EXPECT_EQ(lines.back().top, 5 + 30 + 40);
    // The read-out stays after the pointer has left; the cursor line does not.
    c.chart.PointerLeave();
    EXPECT_FALSE(CursorLineShown(c.chart, c.chart.plotArea()));
    EXPECT_EQ(ReadoutOf(c.chart, LayOutPlot(c.chart).bands[1], c.chart.plotArea()).size(), 1u);
}

TEST(BmpFileTest, HeaderAndBottomUpRows) {
    // 3 x 2 pixels: rows of 9 bytes padded to 12.
    const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    // Rows of 9 bytes are padded to 12, so the file is 54 header bytes plus 2 * 12 = 78.
    const std::vector<uint8_t> bytes = BmpFileBytes({3, 2, 9, pixels});
    const std::vector<uint8_t> header = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                         3,   0,   0,  0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 0, 0,
                                         0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0};
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 54), header);
    // The second input row is written first, with each pixel's three bytes reversed and three zero
    // pad bytes after each row.
    const std::vector<uint8_t> rows = {12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0, 3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.end()), rows);
    // A folder that does not exist makes WriteBmpFile return false.
    EXPECT_FALSE(WriteBmpFile("/nonexistent-folder/plot.bmp", {3, 2, 9, pixels}));
}

}  // namespace
}  // namespace odrik::vm
