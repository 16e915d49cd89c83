#include "gui/widgets/CPieProgress.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "gui/widgets/QtText.h"
#include "viewmodels/setup/DeviceSettings.h"

namespace odrik::gui {
namespace {

constexpr int kWallDepth = 10;
// Qt's angles are sixteenths of a degree, counter-clockwise from three o'clock; the used share
// starts at twelve o'clock and runs clockwise, as a clock's hand does.
constexpr int kTop = 90 * 16;

// The part of the side wall below the rim between two angles (degrees, 180..360 face the viewer).
QPainterPath WallPath(const QRectF& top, double fromDegrees, double toDegrees) {
    QPainterPath path;
    path.arcMoveTo(top, fromDegrees);
    path.arcTo(top, fromDegrees, toDegrees - fromDegrees);
    path.arcTo(top.translated(0, kWallDepth), toDegrees, fromDegrees - toDegrees);
    path.closeSubpath();
    return path;
}

}  // namespace

CPieProgress::CPieProgress(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 110);
    setAccessibleName(MessageText(text::kMemoryUsed));
}

void CPieProgress::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    update();
}

void CPieProgress::SetValue(int value) {
    value_ = value;
    const auto percent = vm::ChartPercent(minimum_, maximum_, value_);
    setAccessibleDescription(percent ? ToQt(MsgWith(text::kPercentUsed, {std::to_string(*percent)})) : QString());
    update();
}

void CPieProgress::SetColors(const QColor& freeColor, const QColor& usedColor) {
    free_ = freeColor;
    used_ = usedColor;
    update();
}

void CPieProgress::paintEvent(QPaintEvent*) {
    // Drawn off-screen and copied in one step, so that a repaint never flickers.
    QPixmap canvas(size() * devicePixelRatioF());
    canvas.setDevicePixelRatio(devicePixelRatioF());
    canvas.fill(palette().color(backgroundRole()));
    const auto percent = vm::ChartPercent(minimum_, maximum_, value_);
    if (percent) {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        const double discHeight = height() * 0.6;
        const QRectF top(1, (height() - discHeight - kWallDepth) / 2.0, width() - 2, discHeight);
        const int usedSpan = -*percent * 360 * 16 / 100;
        const QPen rim(QColor(40, 40, 60, 120), 1);
        // The side wall: the front half of the rim (180 to 360 degrees), one degree at a time, each in
        // the darker colour of the part of the disc above it.
        for (int degree = 180; degree < 360; ++degree) {
            const double clockwiseFromTop = std::fmod(90.0 - (degree + 0.5) + 360.0, 360.0);
            const bool used = clockwiseFromTop < *percent * 3.6;
            const QColor wall = (used ? used_ : free_).darker(150);
            painter.setPen(QPen(wall, 1.2));  // the pieces overlap, so no seam shows between them
            painter.setBrush(wall);
            painter.drawPath(WallPath(top, degree, degree + 1.0));
        }
        painter.setPen(rim);
        painter.setBrush(free_);
        painter.drawEllipse(top);
        if (*percent > 0) {
            painter.setBrush(used_);
            if (*percent >= 100) {
                painter.drawEllipse(top);
            } else {
                painter.drawPie(top, kTop, usedSpan);
            }
        }
    }
    QPainter(this).drawPixmap(0, 0, canvas);
}

}  // namespace odrik::gui
