#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace odrik::vm {

struct PlotRgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const PlotRgb&) const = default;
};

// A rectangle in pixels, right and bottom included as edges (the plot's outline runs along them).
struct PlotRect {
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;
    bool Contains(int x, int y) const { return x >= l && x <= r && y >= t && y <= b; }
    bool operator==(const PlotRect&) const = default;
};

struct PlotPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PlotPoint&) const = default;
};

constexpr int kPlotSlotCount = 4;
extern const std::array<PlotRgb, kPlotSlotCount> kPlotSlotColours;

// One series: a value per sample (or none), the range its scale spans and its unit.
struct PlotSlot {
    std::vector<double> values;
    std::vector<double> secondValues;  // a two-value PID's second value; kept for the owner, not drawn
    double min = 0.0;
    double max = 0.0;
    std::string unit;
};

// The state of the trip chart and everything that changes it: the series and their time base, the
// window of samples shown, the layout, the cursor and the zoom drag. The widget paints it through
// PlotGeometry and forwards the pointer here; the owner (the plot view) drives the rest.
class PlotChart {
public:
    // (view end, sample count) after every change of the window, before the redraw.
    std::function<void(int, int)> viewChanged;
    // Asks whoever shows the chart to paint it again.
    std::function<void()> redraw;

    void SetTimeBase(int count, int32_t startTime, float period);
    // A slot without values drops out of the visible list at the next Reset.
    void SetSeries(int slot, std::vector<double> values, std::vector<double> secondValues, double min, double max,
                   std::string unit);
    void Reset();
    void SetMerged(bool on);
    void SetCursorColour(PlotRgb colour) { cursorColour_ = colour; }
    // The size of the surface it is painted on; the plot area follows from it.
    void SetClientSize(int width, int height);

    void ZoomIn();
    void ZoomOut();
    void Restore();
    // One sample forward; true when the end of the trip is reached.
    bool PlayStep();
    // The window keeps its width and ends at sample p (or starts at 0 when p is within its width).
    void ScrollTo(int p);

    // Pointer input in client pixels.
    void PointerMove(int x, int y);
    void PointerLeave();
    void ButtonDown(int x, int y);
    void ButtonUp(int x, int y);
    void DoubleClick(int y);
    // The cursor from the keyboard: on sample `index` (held within the trip), the window scrolled to
    // hold it, the read-out following as it follows the pointer.
    void MoveCursorTo(int index);

    const PlotSlot& slot(int index) const { return slots_[static_cast<size_t>(index)]; }
    int count() const { return count_; }
    int32_t startTime() const { return startTime_; }
    float period() const { return period_; }
    int viewStart() const { return viewStart_; }
    int viewEnd() const { return viewEnd_; }
    const std::vector<int>& visible() const { return visible_; }
    bool merged() const { return merged_; }
    bool singleBand() const { return singleBand_; }
    int bandNumber() const { return bandNumber_; }
    PlotPoint cursor() const { return cursor_; }
    // Within the loaded samples (0 without samples), whatever the pointer did before a shorter trip.
    int cursorIndex() const;
    bool pointerOver() const { return pointerOver_; }
    bool dragging() const { return dragging_; }
    PlotPoint dragStart() const { return dragStart_; }
    PlotPoint dragCurrent() const { return dragCurrent_; }
    PlotRgb cursorColour() const { return cursorColour_; }
    PlotRect client() const { return client_; }
    PlotRect plotArea() const;
    // Grows with every change of the series or the window: what the series' pixels depend on.
    uint64_t seriesRevision() const { return seriesRevision_; }

private:
    // The window rule, then the notification and the redraw.
    void WindowChanged();
    void ZoomByDrag(int a, int c);
    void Redraw() const;

    std::array<PlotSlot, kPlotSlotCount> slots_;
    int count_ = 0;
    int32_t startTime_ = 0;
    float period_ = 0.0f;
    int viewStart_ = 0;
    int viewEnd_ = 0;
    std::vector<int> visible_;
    bool merged_ = false;
    bool singleBand_ = false;
    int bandNumber_ = 0;
    PlotPoint cursor_;
    int cursorIndex_ = 0;
    bool pointerOver_ = false;
    bool dragging_ = false;
    PlotPoint dragStart_;
    PlotPoint dragCurrent_;
    PlotRgb cursorColour_{0, 0, 255};
    PlotRect client_;
    uint64_t seriesRevision_ = 0;
};

}  // namespace odrik::vm
