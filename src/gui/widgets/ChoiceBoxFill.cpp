/*
 * Refills a combo box from a vm::ChoiceBox with its signals blocked. An editable box gets no
 * current entry and shows the model's text; any other box gets the selected index, or none.
 */
#include "gui/widgets/ChoiceBoxFill.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "gui/widgets/QtText.h"

namespace odrik::gui {

void FillChoiceBox(QComboBox* box, const vm::ChoiceBox& choice) {
    const QSignalBlocker blocker(box);
    box->clear();
    for (const std::string& entry : choice.entries) box->addItem(ToQt(entry));
    if (box->isEditable()) {
        box->setCurrentIndex(-1);
        box->setEditText(ToQt(choice.text));
    } else {
        box->setCurrentIndex(choice.selected ? static_cast<int>(*choice.selected) : -1);
    }
}

}  // namespace odrik::gui
