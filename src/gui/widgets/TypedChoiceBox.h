#pragma once
#include <QComboBox>

namespace odrik::gui {

// A drop-down the user may also type into, as QComboBox::setEditable(true) makes one, whose list
// is made the first time it is needed rather than with the box: setEditable() builds the list at
// once, and a page's filter boxes are made with every start while most are never opened. The list
// then shows as the list of a box made editable does.
class TypedChoiceBox final : public QComboBox {
    Q_OBJECT
public:
    explicit TypedChoiceBox(QWidget* parent = nullptr);

    void showPopup() override;
};

}  // namespace odrik::gui
