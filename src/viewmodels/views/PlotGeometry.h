#pragma once
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "viewmodels/views/PlotChart.h"

namespace odrik::vm {

// Where everything of the trip chart lands, in client pixels, computed from the chart's state alone
// so that a widget only has to draw it.

// Margins around the plot area: the value labels' column on the left in the stacked layout, the time
// labels below.
constexpr int kValueLabelMargin = 45;
constexpr int kPlotMargin = 5;
constexpr int kTimeLabelMargin = 25;

PlotRect PlotAreaOf(PlotRect client, bool merged);

// One series and the vertical extent it is drawn in (a band, or the whole plot area).
struct SeriesBand {
    int slot = 0;
    int top = 0;
    int bottom = 0;
    bool valueAxis = false;
};

struct PlotLayout {
    PlotRect client;
    PlotRect area;
    bool empty = true;  // nothing visible: a black surface, no frame, no axis
    std::vector<SeriesBand> bands;
    std::vector<int> separators;  // y of a dotted line from the client's left edge to the plot's right
};

PlotLayout LayOutPlot(const PlotChart& chart);

// A time label: its left edge and top; `tick`: a tick from (x, area bottom) down 4 pixels.
struct TimeLabel {
    int x = 0;
    int top = 0;
    std::string text;
    bool tick = false;
};

std::vector<TimeLabel> TimeAxisLabels(const PlotChart& chart, PlotRect area);

// The range a slot's scale spans, as the scale computes it; a series of no range is not drawn.
float SeriesRange(const PlotSlot& slot);
bool SeriesDrawn(const PlotSlot& slot);

// How the samples of the window map to pixels in one band.
struct SeriesTransform {
    bool drawn = false;
    int first = 0;  // view start
    int last = 0;   // view end, included
    float x0 = 0.0f;
    float xStep = 0.0f;
    double yBase = 0.0;  // band bottom - 3: where the minimum lies
    double yScale = 0.0;
    double min = 0.0;
    double yTop = 0.0;  // the clamp, band top + 3 ...
    double yBottom = 0.0;
};

SeriesTransform TransformOf(const PlotChart& chart, const SeriesBand& band, PlotRect area);

inline int SampleY(const SeriesTransform& t, double value) {
    double y = t.yBase - (value - t.min) * t.yScale;
    if (!(y >= t.yTop)) y = t.yTop;  // also a value that is no number
    if (y > t.yBottom) y = t.yBottom;
    return static_cast<int>(y);
}

// Calls sink(x, y) for every sample of the window in order, the last included. x accumulates as a
// float from the plot's left edge; both are cut to whole pixels.
template <class Emit>
void ForEachSamplePixel(const SeriesTransform& t, const std::vector<double>& values, Emit&& sink) {
    if (!t.drawn || t.last >= static_cast<int>(values.size())) return;
    float x = t.x0;
    for (int j = t.first; j <= t.last; ++j) {
        sink(static_cast<int>(x), SampleY(t, values[static_cast<size_t>(j)]));
        x += t.xStep;
    }
}

// The points of the line that draws the window's samples: every sample's, as ForEachSamplePixel
// gives them, while the window holds at most two samples per pixel column of the plot; beyond that,
// in each pixel column only the highest and the lowest point of its samples, in the order the
// samples came. A line through them covers the same pixels of each column, so a one-sample peak or
// dip stays, at a cost that no longer grows with the samples a column holds.
template <class Emit>
void ForEachDrawnPoint(const SeriesTransform& t, const std::vector<double>& values, int plotWidth, Emit&& sink) {
    if (!t.drawn || t.last >= static_cast<int>(values.size())) return;
    if (t.last - t.first + 1 <= 2 * std::max(plotWidth, 0)) return ForEachSamplePixel(t, values, sink);
    struct Column {
        int x = 0;
        int lowY = 0, highY = 0;    // the least and the greatest y
        int lowAt = 0, highAt = 0;  // the samples they came from
    } column;
    auto flush = [&sink](const Column& c) {
        if (c.lowAt == c.highAt) return sink(c.x, c.lowY);
        const bool lowFirst = c.lowAt < c.highAt;
        sink(c.x, lowFirst ? c.lowY : c.highY);
        sink(c.x, lowFirst ? c.highY : c.lowY);
    };
    float x = t.x0;
    for (int j = t.first; j <= t.last; ++j) {
        const int px = static_cast<int>(x);
        const int y = SampleY(t, values[static_cast<size_t>(j)]);
        x += t.xStep;
        if (j == t.first || px != column.x) {
            if (j != t.first) flush(column);
            column = {px, y, y, j, j};
            continue;
        }
        if (y < column.lowY) {
            column.lowY = y;
            column.lowAt = j;
        }
        if (y > column.highY) {
            column.highY = y;
            column.highAt = j;
        }
    }
    flush(column);
}

// A value label right-aligned at `right`, its top at `top`; `tick`: from (L, y) to (L - 4, y).
struct ValueLabel {
    int y = 0;
    int top = 0;
    std::string text;
    bool tick = false;
};

struct ValueAxis {
    std::array<PlotPoint, 3> arrow;
    int right = 0;
    std::vector<ValueLabel> labels;
};

ValueAxis ValueAxisOf(const PlotSlot& slot, const SeriesBand& band, PlotRect area);

// A line of the cursor read-out: at (x, top); right-aligned lines end at x.
struct ReadoutLine {
    int x = 0;
    int top = 0;
    std::string text;
    bool rightAligned = false;
};

std::vector<ReadoutLine> ReadoutOf(const PlotChart& chart, const SeriesBand& band, PlotRect area);

bool CursorInPlot(const PlotChart& chart, PlotRect area);
bool CursorLineShown(const PlotChart& chart, PlotRect area);

// "%f" with its trailing zeros trimmed, as the read-out shows a value.
std::string PlotValueText(double value);

// The merged chart has one value axis for all its series, so each series says its own range in its
// colour at the top left of the plot: "0 - 3000 rpm".
struct LegendLine {
    int slot = 0;
    int x = 0;
    int top = 0;
    std::string text;
};
std::vector<LegendLine> MergedLegend(const PlotChart& chart, PlotRect area);

// What an empty chart (no parameter chosen) says instead of a blank area.
std::string EmptyPlotHint();

}  // namespace odrik::vm
