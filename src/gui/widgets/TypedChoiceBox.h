#pragma once
#include <QComboBox>

namespace odrik::gui {

// A drop-down the user may also type into, as QComboBox::setEditable(true) makes one, for less:
// setEditable() sets the drop-down list up for a box of fixed choices, then again for a typed one,
// and sizes the box that the layout sizes anew; the filter bars make three with every start. The
// list is set up once, and given what the first setting-up leaves on it when it drops.
class TypedChoiceBox final : public QComboBox {
    Q_OBJECT
public:
    explicit TypedChoiceBox(QWidget* parent = nullptr);

    void showPopup() override;
};

}  // namespace odrik::gui
