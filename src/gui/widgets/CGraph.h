#pragma once
#include <QPolygon>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "viewmodels/views/PlotChart.h"

class QRubberBand;

namespace odrik::gui {

// The trip chart: paints the chart's state as PlotGeometry lays it out and hands the pointer to it.
// Every sample of the window is drawn; the pixels of each series are kept between paints and made
// again only when the series, the window or the size change, so a cursor move repaints cheaply.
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

private:
    void ShowDrag();

    vm::PlotChart& chart_;
    QRubberBand* rubberBand_;
    uint64_t cachedRevision_ = ~uint64_t{0};
    std::vector<QPolygon> lines_;  // one per band of the layout
};

}  // namespace odrik::gui
