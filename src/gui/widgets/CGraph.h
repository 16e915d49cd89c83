#pragma once
#include <QImage>
#include <QPolygon>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "viewmodels/views/PlotGeometry.h"

class QRubberBand;

namespace odrik::gui {

// The trip chart: paints the chart's state as PlotGeometry lays it out and hands the pointer to it.
// Every sample of the window is drawn. What does not follow the cursor (frame, axes, series) is
// drawn into a picture kept between paints and made again only when the series, the window, the
// layout or the size change; a cursor move only lays that picture down and draws the cursor and
// its read-out over it.
class CGraph final : public QWidget {
    Q_OBJECT
public:
    explicit CGraph(vm::PlotChart& chart, QWidget* parent = nullptr);
    ~CGraph() override;

    // Draws the whole chart at the widget's size onto any surface (the screen, a picture).
    void Paint(QPainter& painter);
    // The control's picture as a 24-bit BMP file; false when it could not be written.
    bool SaveImage(const QString& path);

    QSize sizeHint() const override { return {640, 400}; }
    QSize minimumSizeHint() const override { return {200, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowDrag();
    // Everything that does not follow the cursor.
    void DrawChart(QPainter& painter, const vm::PlotLayout& layout);

    vm::PlotChart& chart_;
    QRubberBand* rubberBand_;
    uint64_t cachedRevision_ = ~uint64_t{0};
    QImage chartPicture_;
    QPolygon line_;  // the pixels of one series, reused
    bool saving_ = false;
};

}  // namespace odrik::gui
