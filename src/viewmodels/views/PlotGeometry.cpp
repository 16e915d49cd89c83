/*
 * Turns a PlotChart's state into the pieces a widget paints; it keeps no state of its own and
 * reads the chart only through its getters. LayOutPlot splits the plot area into one band per
 * visible series, or gives all series the whole area when merged. For each band, TransformOf maps
 * samples and values to pixels, ValueAxisOf gives the scale and ReadoutOf the text at the cursor.
 * TimeAxisLabels, MergedLegend and the cursor tests work on the whole area.
 */
#include "viewmodels/views/PlotGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/app/Messages.h"
#include "core/base/TripEncodings.h"

namespace odrik::vm {
namespace {

constexpr int kTimeMessage = 278;
constexpr int kEmptyPlotHintMessage = 2304;
constexpr int kLegendLine = 16;
constexpr int kTimeLabelSpacing = 90;
constexpr int kValueLabelSpacing = 25;
// Ranges at or below this are not drawn, which keeps the value scale from dividing by a range near
// zero.
constexpr float kLeastRange = 0.0001f;
constexpr int kReadoutRightZone = 100;
constexpr int kReadoutLine = 20;

std::string Printf(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// Only the left edge depends on merging: it is inset by kValueLabelMargin, or by kPlotMargin when
// merged; the other edges are fixed.
PlotRect PlotAreaOf(PlotRect client, bool merged) {
    return {client.l + (merged ? kPlotMargin : kValueLabelMargin), client.t + kPlotMargin, client.r - kPlotMargin,
            client.b - kTimeLabelMargin};
}

PlotLayout LayOutPlot(const PlotChart& chart) {
    PlotLayout layout;
    layout.client = chart.client();
    layout.area = chart.plotArea();
    const std::vector<int>& shown = chart.visible();
    // With nothing visible, the layout keeps its defaults and has no bands.
    if (shown.empty()) return layout;
    layout.empty = false;
    const PlotRect& area = layout.area;
    if (chart.merged()) {
        for (int slot : shown) layout.bands.push_back({slot, area.t, area.b, false});
    } else if (chart.singleBand()) {
        // Clamped, so a band number left over from more series still picks a shown one.
        const int band = std::clamp(chart.bandNumber(), 0, static_cast<int>(shown.size()) - 1);
        layout.bands.push_back({shown[static_cast<size_t>(band)], area.t, area.b, true});
    } else if (shown.size() == 1) {
        layout.bands.push_back({shown.front(), area.t, area.b, true});
    } else {
        // Bands share the height equally and the remainder stays unused: 301 px and 3 series give
        // 100 px bands, with separators at t + 100 and t + 200.
        const int height = (area.b - area.t) / static_cast<int>(shown.size());
        for (size_t k = 0; k < shown.size(); ++k) {
            const int top = area.t + static_cast<int>(k) * height;
            layout.bands.push_back({shown[k], top, top + height, true});
            if (k + 1 < shown.size()) layout.separators.push_back(top + height);
        }
    }
    return layout;
}

std::vector<TimeLabel> TimeAxisLabels(const PlotChart& chart, PlotRect area) {
    std::vector<TimeLabel> labels;
    const int window = chart.viewEnd() - chart.viewStart();
    if (window <= 0) return labels;
    // One label per 90 px, at most one per sample: 450 px gives 5 labels, or 3 with a window of 3
    // samples.
    const int count = std::min((area.r - area.l) / kTimeLabelSpacing, window);
    if (count <= 0) return labels;
    const double pixelStep = std::abs(area.r - area.l) / static_cast<double>(count);
    // Seconds between labels: a period of 0.5 over 200 samples in 5 labels gives 20.
    const double timeStep = window * static_cast<double>(chart.period()) / count;
    const double t0 = std::trunc(chart.viewStart() * static_cast<double>(chart.period()) + chart.startTime());
    double x = area.l;
    for (int k = 0; k < count; ++k) {
        if (k > 0) x = std::trunc(x + pixelStep);
        labels.push_back(
            {static_cast<int>(x), area.b + 5, FormatTime(static_cast<int32_t>(std::trunc(t0 + k * timeStep))), k > 0});
    }
    return labels;
}

float SeriesRange(const PlotSlot& slot) { return static_cast<float>(slot.max - slot.min); }

bool SeriesDrawn(const PlotSlot& slot) { return !slot.values.empty() && SeriesRange(slot) > kLeastRange; }

SeriesTransform TransformOf(const PlotChart& chart, const SeriesBand& band, PlotRect area) {
    SeriesTransform t;
    const PlotSlot& slot = chart.slot(band.slot);
    const int window = chart.viewEnd() - chart.viewStart();
    // No values, a flat range or an empty window leave the transform with drawn false.
    if (!SeriesDrawn(slot) || window <= 0) return t;
    t.drawn = true;
    t.first = chart.viewStart();
    t.last = chart.viewEnd();
    t.x0 = static_cast<float>(area.l);
    t.xStep = static_cast<float>(area.r - area.l) / static_cast<float>(window);
    t.yBase = band.bottom - 3;
    // The scale spans the full band height, while yTop and yBottom lie 3 px inside it.
    t.yScale = (band.bottom - band.top) / static_cast<double>(SeriesRange(slot));
    t.min = slot.min;
    t.yTop = band.top + 3;
    t.yBottom = band.bottom - 3;
    return t;
}

ValueAxis ValueAxisOf(const PlotSlot& slot, const SeriesBand& band, PlotRect area) {
    ValueAxis axis;
    const int left = area.l;
    axis.arrow = {PlotPoint{left - 5, band.top + 5}, PlotPoint{left, band.top}, PlotPoint{left + 5, band.top + 5}};
    axis.right = left - 2;
    // Labels sit at least 25 px apart below the 5 px arrow: a band from 0 to 105 gives n 4 and
    // labels at y 105, 80, 55, 30 and 5.
    const int n = (band.bottom - (band.top + 5)) / kValueLabelSpacing;
    const float range = SeriesRange(slot);
    // Written as a negation, so a NaN range also gives no labels; the arrow is still returned.
    if (!(range > kLeastRange) || n < 1) return axis;
    const float valueStep = range / static_cast<float>(n);
    const double pixelStep = std::abs(band.bottom - (band.top + 5)) / static_cast<double>(n);
    for (int k = 0; k <= n; ++k) {
        const int y = static_cast<int>(band.bottom - k * pixelStep);
        const int top = y - (k == 0 ? 14 : k == n ? 6 : 10);
        axis.labels.push_back(
            {y, top, TrimNumberText(Printf("%.2f", slot.min + k * static_cast<double>(valueStep))), k > 0});
    }
    return axis;
}

bool CursorInPlot(const PlotChart& chart, PlotRect area) {
    // Strict, so a cursor on the frame's left or right edge counts as outside.
    return chart.cursor().x > area.l && chart.cursor().x < area.r;
}

bool CursorLineShown(const PlotChart& chart, PlotRect area) { return chart.pointerOver() && CursorInPlot(chart, area); }

std::string PlotValueText(double value) { return TrimNumberText(Printf("%f", value)); }

std::vector<ReadoutLine> ReadoutOf(const PlotChart& chart, const SeriesBand& band, PlotRect area) {
    std::vector<ReadoutLine> lines;
    const PlotSlot& slot = chart.slot(band.slot);
    if (!SeriesDrawn(slot) || !CursorInPlot(chart, area)) return lines;
    const int x = chart.cursor().x;
    // Set when the cursor is within 100 px of the client's right edge.
    const bool right = x >= chart.client().r - kReadoutRightZone;
    const int index = chart.cursorIndex();
    int y = band.top + 10;
    // The time line is added only in slot 0's band or in the single band.
    if (band.slot == 0 || chart.singleBand()) {
        const auto seconds = static_cast<int32_t>(index * static_cast<double>(chart.period()) + chart.startTime());
        lines.push_back({x, band.top + 2, Msg(kTimeMessage) + ": " + FormatTime(seconds) + " ", right});
        y += kReadoutLine;
    }
    const double value =
        static_cast<size_t>(index) < slot.values.size() ? slot.values[static_cast<size_t>(index)] : 0.0;
    std::string text = PlotValueText(value) + " " + slot.unit;
    if (chart.merged()) {
        // When merged, readouts stack by slot number, 20 px apart, starting 30 px below the top.
        y = area.t + 30 + kReadoutLine * band.slot;
        if (band.slot != 0 && chart.singleBand()) y += kReadoutLine;
    }
    lines.push_back({x, y, std::move(text), right});
    return lines;
}

std::vector<LegendLine> MergedLegend(const PlotChart& chart, PlotRect area) {
    std::vector<LegendLine> lines;
    if (!chart.merged()) return lines;
    int top = area.t + 4;
    for (int slot : chart.visible()) {
        const PlotSlot& series = chart.slot(slot);
        // Slots without values get no line and leave no gap.
        if (series.values.empty()) continue;
        std::string text =
            TrimNumberText(Printf("%.2f", series.min)) + " - " + TrimNumberText(Printf("%.2f", series.max));
        if (!series.unit.empty()) text += " " + series.unit;
        lines.push_back({slot, area.l + 6, top, std::move(text)});
        top += kLegendLine;
    }
    return lines;
}

std::string EmptyPlotHint() { return Msg(kEmptyPlotHintMessage); }

}  // namespace odrik::vm
