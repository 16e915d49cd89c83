/*
 * A left-button press starts a drag. The press, each move and the release all set the value from
 * the pointer's x through SetFromPoint. The release ends the drag and sends thumbPosition only if
 * some step of that drag changed the value. Keys and the wheel are left to QSlider, and only a
 * changed value is sent, first as tracking and then as position. Every notification goes through
 * the event queue, so a listener that reads value() sees the value the event left behind.
 */
#include "gui/widgets/CNiceSliderCtrl.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include "viewmodels/app/SliderPosition.h"

namespace odrik::gui {

CNiceSliderCtrl::CNiceSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setTracking(true);
}

void CNiceSliderCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Qt grabs the pointer for the widget that took the press until the button is released.
    setFocus(Qt::MouseFocusReason);
    dragging_ = true;
    changedWhileDragging_ = false;
    // The handle is drawn pressed for as long as the drag lasts; the release undoes this.
    setSliderDown(true);
    SetFromPoint(event->position().toPoint().x());
    event->accept();
}

void CNiceSliderCtrl::mouseMoveEvent(QMouseEvent* event) {
    // A move without the left button held, or one that did not start with a press here, is passed
    // on to the parent.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    SetFromPoint(event->position().toPoint().x());
    event->accept();
}

void CNiceSliderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    SetFromPoint(event->position().toPoint().x());
    dragging_ = false;
    setSliderDown(false);
    // A click on the spot where the thumb already sits changes nothing, so no thumbPosition is
    // sent.
    if (changedWhileDragging_) PostPosition(value());
    event->accept();
}

void CNiceSliderCtrl::keyPressEvent(QKeyEvent* event) {
    const int before = value();
    QSlider::keyPressEvent(event);
    // A key that leaves the value as it was, at either end or because it is not a slider key,
    // sends nothing.
    if (value() == before) return;
    PostTracking(value());
    PostPosition(value());
}

void CNiceSliderCtrl::wheelEvent(QWheelEvent* event) {
    const int before = value();
    QSlider::wheelEvent(event);
    if (value() == before) return;
    PostTracking(value());
    PostPosition(value());
}

void CNiceSliderCtrl::SetFromPoint(int x) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The channel is the stretch the thumb's centre travels, so that the thumb lands under the
    // pointer at both ends as in the middle.
    const int half = handle.width() / 2;
    // For example, a groove spanning 0..99 with a 10-pixel handle gives a channel of 5..94 for the
    // thumb's centre.
    const int position =
        vm::SliderPositionFromPoint(x, groove.left() + half, groove.right() - half, minimum(), maximum());
    // An unchanged position sends nothing and leaves changedWhileDragging_ as it was, so a drag
    // back to its start still counts as a change.
    if (position == value()) return;
    setValue(position);
    changedWhileDragging_ = true;
    PostTracking(value());
}

void CNiceSliderCtrl::PostTracking(int position) {
    // The signal is emitted from the event loop once the current event handler has returned, not
    // from inside it.
    QMetaObject::invokeMethod(
        this, [this, position] { emit thumbTracking(position); }, Qt::QueuedConnection);
}

void CNiceSliderCtrl::PostPosition(int position) {
    QMetaObject::invokeMethod(
        this, [this, position] { emit thumbPosition(position); }, Qt::QueuedConnection);
}

}  // namespace odrik::gui
