#include "gui/widgets/TypedChoiceBox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace odrik::gui {

TypedChoiceBox::TypedChoiceBox(QWidget* parent) : QComboBox(parent) {
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    setLineEdit(edit);
}

void TypedChoiceBox::showPopup() {
    // setEditable() asks the style while the box is not yet editable: a style whose lists of fixed
    // choices pop up as menus then gives the list a menu's scrolling and hover, which the box keeps.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.editable = false;
    if (style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this)) {
        view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        view()->setMouseTracking(true);
    }
    QComboBox::showPopup();
}

}  // namespace odrik::gui
