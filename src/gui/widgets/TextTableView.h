#pragma once
#include <QTableView>
#include <vector>

#include "viewmodels/app/TextTable.h"

namespace odrik::gui {

class TextTableModel;

// A page's list: a view model's TextTable in a grid with whole-row selection. Columns of width 0 are
// hidden; the others are at least as wide as the table gives, and as their heading and their texts
// need (measured over the first rows, so that a long list shows at once).
class TextTableView final : public QTableView {
    Q_OBJECT
public:
    TextTableView(const vm::TextTable& table, const QString& accessibleName, QWidget* parent = nullptr);

    // Shows the table as it stands now.
    void Refresh();
    TextTableModel* textModel() const { return model_; }
    // The selected rows, top to bottom.
    std::vector<size_t> SelectedRows() const;
    // Lets the user tick rows with a click or Space, and edit the editable columns in place (a click
    // on a cell of the selected row, F2, or typing); drop-down columns offer their choices.
    void EnableEditing(vm::TableEditor* editor);

protected:
    // Space ticks the check box of the current row, wherever the focus cell is: the list selects
    // whole rows, so the row is what the user sees as chosen.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void HideColumns();
    void FitColumns();

    const vm::TextTable& table_;
    TextTableModel* model_;
};

}  // namespace odrik::gui
