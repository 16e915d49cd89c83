/*
 * Adds one form row for a value: a caption label made the buddy of a value label that is
 * selectable by mouse and keyboard and named by the caption. The value label is returned so it can
 * be updated later.
 */
#include "gui/widgets/ValueLabel.h"

#include <QFormLayout>
#include <QLabel>

namespace odrik::gui {

QLabel* AddValueRow(QFormLayout* rows, const QString& caption, const QString& initial, QWidget* parent) {
    auto* value = new QLabel(initial, parent);
    value->setObjectName(caption);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(value);
    rows->addRow(label, value);
    return value;
}

}  // namespace odrik::gui
