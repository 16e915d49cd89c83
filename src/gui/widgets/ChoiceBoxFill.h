#pragma once
#include "viewmodels/app/ChoiceLists.h"

class QComboBox;

namespace odrik::gui {

// Shows a view model's choice in a box without telling the box's listeners: its entries, and the
// entry chosen (an editable box: the text typed, whichever entry it matches).
void FillChoiceBox(QComboBox* box, const vm::ChoiceBox& choice);

}  // namespace odrik::gui
