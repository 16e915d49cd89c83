/*
 * Keeps the trip chart's state and applies every change to it. A change of series, layout or
 * window bumps seriesRevision_, so the painter can tell when series pixels must be rebuilt. Window
 * changes end in WindowChanged, which applies the end rule, reports through viewChanged and asks
 * for a redraw. SetSeries only fills slots; Reset rebuilds the visible list, so it must follow.
 * Between ButtonDown and ButtonUp inside the plot area, pointer moves drive the drag zoom.
 */
#include "viewmodels/views/PlotChart.h"

#include <algorithm>

#include "viewmodels/views/PlotGeometry.h"

namespace odrik::vm {

const std::array<PlotRgb, kPlotSlotCount> kPlotSlotColours{PlotRgb{96, 253, 219}, PlotRgb{0, 245, 0},
                                                           PlotRgb{245, 245, 0}, PlotRgb{245, 0, 0}};

void PlotChart::SetTimeBase(int count, int32_t startTime, float period) {
    count_ = std::max(count, 0);
    startTime_ = startTime;
    period_ = period;
    ++seriesRevision_;
}

void PlotChart::SetSeries(int slot, std::vector<double> values, std::vector<double> secondValues, double min,
                          double max, std::string unit) {
    if (slot < 0 || slot >= kPlotSlotCount) return;
    PlotSlot& target = slots_[static_cast<size_t>(slot)];
    target.values = std::move(values);
    target.secondValues = std::move(secondValues);
    target.min = min;
    target.max = max;
    target.unit = std::move(unit);
    ++seriesRevision_;
}

void PlotChart::Reset() {
    viewStart_ = 0;
    viewEnd_ = count_;
    singleBand_ = false;
    visible_.clear();
    for (int slot = 0; slot < kPlotSlotCount; ++slot) {
        if (!slots_[static_cast<size_t>(slot)].values.empty()) visible_.push_back(slot);
    }
    WindowChanged();
}

void PlotChart::SetMerged(bool on) {
    merged_ = on;
    ++seriesRevision_;
    Redraw();
}

void PlotChart::SetClientSize(int width, int height) {
    const PlotRect client{0, 0, width, height};
    // An unchanged size keeps the revision, so cached series pixels stay valid.
    if (client == client_) return;
    client_ = client;
    ++seriesRevision_;
}

PlotRect PlotChart::plotArea() const { return PlotAreaOf(client_, merged_); }

int PlotChart::cursorIndex() const { return count_ > 0 ? std::clamp(cursorIndex_, 0, count_ - 1) : 0; }

void PlotChart::WindowChanged() {
    // The window never ends at the count itself: with 100 samples, Restore's end of 100 becomes
    // 99, the last index.
    if (viewEnd_ == count_ && count_ > 0) viewEnd_ = count_ - 1;
    ++seriesRevision_;
    if (viewChanged) viewChanged(viewEnd_, count_);
    Redraw();
}

void PlotChart::Redraw() const {
    if (redraw) redraw();
}

void PlotChart::ZoomIn() {
    // Trims a quarter from each side when more than 20 samples remain: 0..99 gives q 24 and
    // 24..75. With 0..40, q is 10 and only 20 would remain, so the window stays, but listeners are
    // still told.
    const int q = (viewEnd_ - viewStart_) / 4;
    if ((viewEnd_ - q) - (viewStart_ + q) > 20) {
        viewStart_ += q;
        viewEnd_ -= q;
    }
    WindowChanged();
}

void PlotChart::ZoomOut() {
    const int q = (viewEnd_ - viewStart_) / 4;
    viewStart_ = std::max(0, viewStart_ - q);
    viewEnd_ = std::min(count_, viewEnd_ + q);
    WindowChanged();
}

void PlotChart::Restore() {
    viewStart_ = 0;
    viewEnd_ = count_;
    WindowChanged();
}

bool PlotChart::PlayStep() {
    bool end = false;
    // Near the end, the window shifts by what is left and WindowChanged pulls it back: with 100
    // samples, 10..99 becomes 11..99 and the call returns true.
    if (viewEnd_ + 1 >= count_) {
        viewStart_ += count_ - viewEnd_;
        viewEnd_ = count_;
        end = true;
    } else {
        ++viewStart_;
        ++viewEnd_;
    }
    WindowChanged();
    return end;
}

void PlotChart::ScrollTo(int p) {
    const int width = viewEnd_ - viewStart_;
    if (p - width > 0) {
        viewStart_ = p - width;
        viewEnd_ = p;
    } else {
        viewStart_ = 0;
        viewEnd_ = width;
    }
    WindowChanged();
}

void PlotChart::ZoomByDrag(int a, int c) {
    if (c == a) return;
    const PlotRect area = plotArea();
    const int plotWidth = area.r - area.l;
    if (plotWidth <= 0) return;
    const int width = viewEnd_ - viewStart_;
    if (c > a) {
        // Maps drag pixels to samples. With the plot from x 40, 400 px wide, and a window of
        // 0..200, a drag from 140 to 240 gives 50..100, kept only when more than 2 samples wide.
        const int start = viewStart_ + (a - area.l) * width / plotWidth;
        const int end = viewStart_ + (c - area.l) * width / plotWidth;
        if (end - start > 2) {
            viewStart_ = start;
            viewEnd_ = end;
        }
    } else {
        // Dragging right to left widens each side by the dragged share of the plot width.
        const float share = static_cast<float>(a - c) / static_cast<float>(plotWidth);
        viewStart_ = std::max(0, static_cast<int>(static_cast<float>(viewStart_) - static_cast<float>(width) * share));
        viewEnd_ = std::min(count_, static_cast<int>(static_cast<float>(viewEnd_) + static_cast<float>(width) * share));
    }
    if (viewStart_ < 0 || viewStart_ > count_) viewStart_ = 0;
    if (viewEnd_ < 0 || viewEnd_ > count_) viewEnd_ = count_;
    WindowChanged();
}

void PlotChart::PointerMove(int x, int y) {
    const PlotRect area = plotArea();
    // Outside the plot area, the cursor point follows, but pointerOver_ is not set and nothing is
    // redrawn.
    if (!area.Contains(x, y)) {
        cursor_ = {x, y};
        return;
    }
    pointerOver_ = true;
    // While dragging, only the drag's end point moves; the cursor index stays.
    if (dragging_) {
        dragCurrent_ = {x, y};
        return;
    }
    cursor_ = {x, y};
    const int plotWidth = area.r - area.l;
    if (plotWidth > 0) cursorIndex_ = viewStart_ + (x - area.l) * (viewEnd_ - viewStart_) / plotWidth;
    Redraw();
}

void PlotChart::MoveCursorTo(int index) {
    if (count_ <= 0) return;
    index = std::clamp(index, 0, count_ - 1);
    const int width = viewEnd_ - viewStart_;
    // Past the end, the window ends at index; before the start, it starts at index (at 0 for index
    // 0).
    if (index > viewEnd_) ScrollTo(index);
    if (index < viewStart_) ScrollTo(index + width);
    cursorIndex_ = index;
    const PlotRect area = plotArea();
    // Strictly inside the frame, where the cursor line and the read-out are drawn.
    const int x = width > 0 ? area.l + (index - viewStart_) * (area.r - area.l) / width : area.l;
    cursor_ = {std::clamp(x, area.l + 1, std::max(area.l + 1, area.r - 1)), (area.t + area.b) / 2};
    pointerOver_ = true;
    Redraw();
}

void PlotChart::PointerLeave() {
    if (!pointerOver_) return;
    pointerOver_ = false;
    dragging_ = false;
    Redraw();
}

void PlotChart::ButtonDown(int x, int y) {
    if (dragging_ || !plotArea().Contains(x, y)) return;
    dragging_ = true;
    dragStart_ = dragCurrent_ = {x, y};
}

void PlotChart::ButtonUp(int x, int y) {
    // A release outside the plot area leaves the drag open until a release inside or PointerLeave.
    if (!dragging_ || !plotArea().Contains(x, y)) return;
    dragging_ = false;
    if (x == dragStart_.x && y == dragStart_.y) return;
    dragCurrent_ = {x, y};
    ZoomByDrag(dragStart_.x, dragCurrent_.x);
}

void PlotChart::DoubleClick(int y) {
    const int shown = static_cast<int>(visible_.size());
    if (shown <= 1 || singleBand_) {
        singleBand_ = false;
    } else {
        singleBand_ = true;
        // The band comes from y over the client height: 400 px and 4 series give 100 px bands, so
        // y 250 picks band 2.
        const int bandHeight = (client_.b - client_.t) / shown;
        bandNumber_ = bandHeight > 0 ? std::clamp(y / bandHeight, 0, shown - 1) : 0;
    }
    ++seriesRevision_;
    Redraw();
}

}  // namespace odrik::vm
