#include "TabOrderSupport.h"

#include <QAccessible>
#include <QWidget>

namespace odrik::test {

QStringList TabOrder(QWidget& dialog) {
    const bool wasVisible = dialog.isVisible();
    dialog.show();
    QStringList names;
    QWidget* first = nullptr;
    for (QWidget* widget = dialog.nextInFocusChain(); widget != &dialog && widget != first;
         widget = widget->nextInFocusChain()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible() || !widget->isEnabled()) continue;
        if (!first) first = widget;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        names << (accessible ? accessible->text(QAccessible::Name) : QString());
    }
    if (!wasVisible) dialog.hide();
    return names;
}

}  // namespace odrik::test
