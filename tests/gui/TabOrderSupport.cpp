/*
 * Helpers for GUI tests that read what accessibility exposes: the names along a dialog's Tab
 * chain, a widget's accessible name, and the names of the widgets that label it. All of them go
 * through QAccessible::queryAccessibleInterface.
 */
#include "TabOrderSupport.h"

#include <QAccessible>
#include <QWidget>

namespace odrik::test {

QStringList TabOrder(QWidget& dialog) {
    const bool wasVisible = dialog.isVisible();
    dialog.show();
    QStringList names;
    QWidget* first = nullptr;
    // The walk ends when the chain comes back to the dialog or to the first widget it counted.
    for (QWidget* widget = dialog.nextInFocusChain(); widget != &dialog && widget != first;
         widget = widget->nextInFocusChain()) {
        // Widgets that take focus only by click, and hidden or disabled widgets, are passed over.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible() || !widget->isEnabled()) continue;
        if (!first) first = widget;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        // A widget with no interface still adds an empty name, so the list keeps one entry per
        // stop.
        names << (accessible ? accessible->text(QAccessible::Name) : QString());
    }
    if (!wasVisible) dialog.hide();
    return names;
}

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

QStringList LabelledBy(QWidget* widget) {
    QStringList names;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr) return names;
    for (const auto& [other, relation] : accessible->relations(QAccessible::Label)) {
        names << other->text(QAccessible::Name);
    }
    return names;
}

}  // namespace odrik::test
