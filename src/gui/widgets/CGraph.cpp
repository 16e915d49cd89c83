/*
 * Draws a PlotChart and passes the mouse and keyboard to it, leaving layout, scaling, labels and
 * cursor logic to the vm plot functions. Paint keeps the series, axes and legend in a cached image
 * that is redrawn only when the chart's series revision or the pixel size changes, then draws the
 * readouts and the cursor line over it on every paint. The chart asks for repaints through its
 * redraw hook, which the constructor sets and the destructor clears. Mouse events go to the chart,
 * then ShowDrag mirrors its drag state in a rubber band. SaveImage grabs the widget without its
 * focus ring and writes it as a BMP file.
 */
#include "gui/widgets/CGraph.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <algorithm>

#include "core/reports/BmpFile.h"
#include "gui/widgets/QtText.h"
#include "viewmodels/views/PlotGeometry.h"

namespace odrik::gui {
namespace {

const QColor kFrameColour(0, 88, 0);
const QColor kSeparatorColour(0, 128, 128);
const QColor kTimeLabelColour(240, 0, 0);
const QColor kTimeTickColour(50, 50, 50);
const QColor kValueAxisColour(64, 128, 128);
// The box is anchored at x: for right-aligned text it extends left from x, so the text ends at x.
constexpr int kTextBox = 4000;  // wide enough for any label; only its anchored edge matters

QColor ToColour(vm::PlotRgb rgb) { return {rgb.r, rgb.g, rgb.b}; }

// The cursor's colour as drawn on the black chart: a dark choice (the default blue among them) is
// lightened until it stands out, keeping its hue.
QColor VisibleOnBlack(QColor colour) {
    constexpr int kLeastLightness = 150;
    const QColor hsl = colour.toHsl();
    if (hsl.lightness() >= kLeastLightness &&
        colour.red() * 299 + colour.green() * 587 + colour.blue() * 114 >= 90000) {
        return colour;
    }
    // A colour already lighter than 175 keeps its lightness here; only darker ones are raised.
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), std::max(hsl.lightness(), 175));
}

const QColor kAccentColour(0x2f, 0x7d, 0xd1);
const QColor kHintBackground(0xf4, 0xf6, 0xf9);
const QColor kHintColour(0x6b, 0x77, 0x87);

void DrawText(QPainter& painter, int x, int top, const std::string& text, bool rightAligned) {
    const QRect box = rightAligned ? QRect(x - kTextBox, top, kTextBox, kTextBox) : QRect(x, top, kTextBox, kTextBox);
    // TextDontClip lets text run past the box's edges instead of being cut off.
    painter.drawText(box, (rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextDontClip,
                     ToQt(text));
}

void DrawTimeAxis(QPainter& painter, const vm::PlotChart& chart, const vm::PlotRect& area) {
    const QPen tickPen(kTimeTickColour, 1, Qt::DotLine);
    for (const vm::TimeLabel& label : vm::TimeAxisLabels(chart, area)) {
        if (label.tick) {
            painter.setPen(tickPen);
            // Each tick runs 4 px down from the bottom of the plot area, under its label's x.
            painter.drawLine(label.x, area.b, label.x, area.b + 4);
        }
        painter.setPen(kTimeLabelColour);
        DrawText(painter, label.x, label.top, label.text, false);
    }
}

void DrawValueAxis(QPainter& painter, const vm::PlotChart& chart, const vm::SeriesBand& band,
                   const vm::PlotRect& area) {
    const vm::ValueAxis axis = vm::ValueAxisOf(chart.slot(band.slot), band, area);
    painter.setPen(QPen(kValueAxisColour, 1));
    const QPoint arrow[] = {
        {axis.arrow[0].x, axis.arrow[0].y}, {axis.arrow[1].x, axis.arrow[1].y}, {axis.arrow[2].x, axis.arrow[2].y}};
    // The axis line with its arrowhead, drawn as one 3-point polyline.
    painter.drawPolyline(arrow, 3);
    for (const vm::ValueLabel& label : axis.labels) {
        // Ticks run 4 px left of the plot area's left edge.
        if (label.tick) painter.drawLine(area.l, label.y, area.l - 4, label.y);
    }
    painter.setPen(ToColour(vm::kPlotSlotColours[static_cast<size_t>(band.slot)]));
    // The labels take the series' colour and end at the axis's right edge.
    for (const vm::ValueLabel& label : axis.labels) DrawText(painter, axis.right, label.top, label.text, true);
    // Restores the axis pen for what the caller draws next.
    painter.setPen(QPen(kValueAxisColour, 1));
}

}  // namespace

CGraph::CGraph(vm::PlotChart& chart, QWidget* parent)
    : QWidget(parent), chart_(chart), rubberBand_(new QRubberBand(QRubberBand::Rectangle, this)) {
    // Mouse tracking delivers moves without a button held, so the chart can follow the pointer for
    // its readouts.
    setMouseTracking(true);
    // Paint covers every pixel with the cached image, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The cursor can be moved from the keyboard: Left and Right step a sample, Page Up and Page Down
    // a tenth of the window, Home and End go to the trip's ends.
    setFocusPolicy(Qt::StrongFocus);
    // The chart asks for a repaint through this hook instead of knowing the widget.
    chart_.redraw = [this] { update(); };
}

// Cleared so the chart, which the widget only refers to, no longer calls update on a destroyed
// widget.
CGraph::~CGraph() { chart_.redraw = nullptr; }

void CGraph::Paint(QPainter& painter) {
    // The size is set before the layout is computed, so the layout fits the current widget.
    chart_.SetClientSize(width(), height());
    const vm::PlotLayout layout = vm::LayOutPlot(chart_);
    const qreal ratio = painter.device()->devicePixelRatioF();
    // Example: a 400 × 300 widget at a pixel ratio of 2 needs an 800 × 600 image; setting the
    // ratio lets DrawChart keep using logical coordinates.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (chart_.seriesRevision() != cachedRevision_ || chartPicture_.size() != pixels) {
        // The image is replaced only when its size changes; otherwise DrawChart overwrites it,
        // since both of its branches fill the whole rect.
        if (chartPicture_.size() != pixels) chartPicture_ = QImage(pixels, QImage::Format_RGB32);
        chartPicture_.setDevicePixelRatio(ratio);
        QPainter picture(&chartPicture_);
        DrawChart(picture, layout);
        cachedRevision_ = chart_.seriesRevision();
    }
    painter.drawImage(QPoint(0, 0), chartPicture_);
    // With nothing chosen, the cached hint is all there is to show.
    if (layout.empty) return;
    const vm::PlotRect& area = layout.area;
    for (const vm::SeriesBand& band : layout.bands) {
        painter.setPen(ToColour(vm::kPlotSlotColours[static_cast<size_t>(band.slot)]));
        for (const vm::ReadoutLine& line : vm::ReadoutOf(chart_, band, area)) {
            DrawText(painter, line.x, line.top, line.text, line.rightAligned);
        }
    }
    // The readouts and cursor line are drawn on every paint over the cached image, so moving the
    // cursor does not redraw the series.
    if (vm::CursorLineShown(chart_, area)) {
        painter.setPen(QPen(VisibleOnBlack(ToColour(chart_.cursorColour())), 1));
        painter.drawLine(chart_.cursor().x, area.t, chart_.cursor().x, area.b);
    }
}

void CGraph::DrawChart(QPainter& painter, const vm::PlotLayout& layout) {
    if (layout.empty) {
        // Nothing chosen yet: say what to do rather than show a black field.
        painter.fillRect(rect(), kHintBackground);
        painter.setPen(kHintColour);
        QFont font = painter.font();
        // The hint is drawn a quarter larger than the widget's font.
        font.setPointSizeF(font.pointSizeF() * 1.25);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, ToQt(vm::EmptyPlotHint()));
        return;
    }
    painter.fillRect(rect(), Qt::black);
    const vm::PlotRect& area = layout.area;
    // Antialiasing is off so the frame, axes and series lines stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kFrameColour, 3));
    painter.drawRect(QRect(QPoint(area.l, area.t), QPoint(area.r, area.b)));
    DrawTimeAxis(painter, chart_, area);
    const QPen separatorPen(kSeparatorColour, 1, Qt::DotLine);
    for (size_t k = 0; k < layout.bands.size(); ++k) {
        const vm::SeriesBand& band = layout.bands[k];
        const vm::SeriesTransform transform = vm::TransformOf(chart_, band, area);
        // line_ is a member buffer reused for each band, so it is cleared before each series is
        // collected.
        line_.clear();
        // Fewer values than samples give no points, and draw nothing.
        vm::ForEachDrawnPoint(transform, chart_.slot(band.slot).values, area.r - area.l,
                              [this](int x, int y) { line_.push_back(QPoint(x, y)); });
        if (!line_.isEmpty()) {
            painter.setPen(QPen(ToColour(vm::kPlotSlotColours[static_cast<size_t>(band.slot)]), 1));
            painter.drawPolyline(line_);
        }
        if (k < layout.separators.size()) {
            painter.setPen(separatorPen);
            // The separator after band k runs from the client area's left edge to the plot's right
            // edge, and only for the bands that have one.
            painter.drawLine(layout.client.l, layout.separators[k], area.r, layout.separators[k]);
        }
        // Only bands marked with a value axis draw one.
        if (band.valueAxis) DrawValueAxis(painter, chart_, band, area);
    }
    // The merged legend is drawn last, over the series and axes.
    for (const vm::LegendLine& line : vm::MergedLegend(chart_, area)) {
        painter.setPen(ToColour(vm::kPlotSlotColours[static_cast<size_t>(line.slot)]));
        DrawText(painter, line.x, line.top, line.text, false);
    }
}

bool CGraph::SaveImage(const QString& path) {
    // grab renders through paintEvent, which checks this flag before drawing the focus ring.
    saving_ = true;  // the picture is the chart's, without the keyboard focus ring
    const QImage picture = grab().toImage().convertToFormat(QImage::Format_RGB888);
    saving_ = false;
    // bytesPerLine is passed as the row stride because rows may be padded beyond width × 3 bytes.
    return WriteBmpFile(FromQt(path), {picture.width(), picture.height(), static_cast<size_t>(picture.bytesPerLine()),
                                       picture.constBits()});
}

void CGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter);
    // The focus ring is drawn over the chart only while the widget has focus and is not being
    // saved.
    if (hasFocus() && !saving_) {
        painter.setPen(QPen(kAccentColour, 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void CGraph::keyPressEvent(QKeyEvent* event) {
    // Example: a view from 0 to 250 gives 25; a view shorter than 10 samples gives 0, raised to 1
    // so Page Up and Page Down still move.
    const int window = std::max(1, (chart_.viewEnd() - chart_.viewStart()) / 10);
    const int at = chart_.cursorIndex();
    switch (event->key()) {
        case Qt::Key_Left: chart_.MoveCursorTo(at - 1); break;
        case Qt::Key_Right: chart_.MoveCursorTo(at + 1); break;
        case Qt::Key_PageUp: chart_.MoveCursorTo(at - window); break;
        case Qt::Key_PageDown: chart_.MoveCursorTo(at + window); break;
        case Qt::Key_Home: chart_.MoveCursorTo(0); break;
        case Qt::Key_End: chart_.MoveCursorTo(chart_.count() - 1); break;
        // Keys the chart does not use go to QWidget and are not accepted here.
        default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void CGraph::focusInEvent(QFocusEvent* event) {
    // A repaint draws or removes the focus ring.
    update();
    QWidget::focusInEvent(event);
}

void CGraph::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void CGraph::resizeEvent(QResizeEvent* event) {
    // The chart learns the new size at once, before the next paint.
    chart_.SetClientSize(width(), height());
    QWidget::resizeEvent(event);
}

void CGraph::ShowDrag() {
    if (chart_.dragging()) {
        const QPoint start(chart_.dragStart().x, chart_.dragStart().y);
        const QPoint current(chart_.dragCurrent().x, chart_.dragCurrent().y);
        // normalized keeps the band's size positive when the drag goes up or left of its start.
        rubberBand_->setGeometry(QRect(start, current).normalized());
        rubberBand_->show();
        setCursor(Qt::CrossCursor);
    } else {
        rubberBand_->hide();
        unsetCursor();
    }
}

void CGraph::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Moves go to the chart whatever button is held, so a drag follows the pointer.
    chart_.PointerMove(at.x(), at.y());
    ShowDrag();
}

void CGraph::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts, ends or double-clicks on the chart; other buttons are ignored.
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    chart_.ButtonDown(at.x(), at.y());
    ShowDrag();
}

void CGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    chart_.ButtonUp(at.x(), at.y());
    ShowDrag();
}

void CGraph::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Only the vertical position is passed to the chart.
    chart_.DoubleClick(event->position().toPoint().y());
}

void CGraph::leaveEvent(QEvent* event) {
    // The chart is told first, so ShowDrag hides the band if the chart ended the drag.
    chart_.PointerLeave();
    ShowDrag();
    QWidget::leaveEvent(event);
}

}  // namespace odrik::gui
