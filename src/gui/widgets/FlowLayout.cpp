/*
 * Owns its items in a list and deletes them on destruction. minimumSize gives one extreme (the
 * widest item) and sizeHint the other (all shown items on one line). Arrange does the line
 * breaking both for heightForWidth and for setGeometry, but places items only for the latter.
 * Arrange and sizeHint skip empty items, such as hidden widgets.
 */
#include "gui/widgets/FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace odrik::gui {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    // An index out of range gives null, which ends the destructor's loop.
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest item: everything else wraps.
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    // All on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // Spacing goes only between items: hints of 100 and 60 with spacing 8 give a width of 168.
        width += item->sizeHint().width() + (width > 0 ? spacing_ : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) shown.append(item);
    }
    int top = area.top();
    int index = 0;
    while (index < shown.size()) {
        // One line: as many items as fit (at least one), each at its preferred size.
        int end = index;
        int width = 0;
        int lineHeight = 0;
        while (end < shown.size()) {
            const QSize hint = shown[end]->sizeHint();
            const int needed = width + (end > index ? spacing_ : 0) + hint.width();
            // The first item of a line is always taken, so an item wider than the whole area still
            // gets a line of its own.
            if (end > index && needed > area.width()) break;
            width = needed;
            lineHeight = std::max(lineHeight, hint.height());
            ++end;
        }
        if (place) {
            int left = area.left();
            for (int i = index; i < end; ++i) {
                const QSize hint = shown[i]->sizeHint();
                // Clipped to the area's width, so one item that is too wide does not reach past
                // the right edge.
                const int itemWidth = std::min(hint.width(), area.width());
                // Only the last shown item is pushed right: an area spanning 0..499 and a width of
                // 120 put it at 380, unless the items before it already reach further.
                if (i == shown.size() - 1) left = std::max(left, area.right() + 1 - itemWidth);
                shown[i]->setGeometry(QRect(left, top + (lineHeight - hint.height()) / 2, itemWidth, hint.height()));
                left += itemWidth + spacing_;
            }
        }
        top += lineHeight + spacing_;
        index = end;
    }
    const QMargins margins = contentsMargins();
    // Takes off the spacing added after the last line and adds back the vertical margins.
    return top - spacing_ - area.top() + margins.top() + margins.bottom();
}

}  // namespace odrik::gui
