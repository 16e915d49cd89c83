#pragma once
#include <QSlider>

namespace odrik::gui {

// The horizontal slider of the trip detail views: a click puts the thumb straight under the pointer
// (instead of moving it by a page), and dragging keeps it there. The views are told of each change
// by thumbTracking and, once the button is released after a change, by thumbPosition; both arrive
// queued, after the pointer event has been handled. The keyboard moves it as any slider, telling
// the views the same way. Setting the value from code tells nobody.
class CNiceSliderCtrl final : public QSlider {
    Q_OBJECT
public:
    explicit CNiceSliderCtrl(QWidget* parent = nullptr);

signals:
    void thumbTracking(int position);
    void thumbPosition(int position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Moves the thumb to the position under `x`; tells the views when that changed it.
    void SetFromPoint(int x);
    void PostTracking(int position);
    void PostPosition(int position);

    bool dragging_ = false;
    bool changedWhileDragging_ = false;
};

}  // namespace odrik::gui
