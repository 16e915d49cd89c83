#pragma once
#include <QFont>
#include <QHash>
#include <QTableView>
#include <optional>
#include <vector>

#include "viewmodels/app/TextTable.h"

namespace odrik::gui {

class TextTableModel;
class TextTableSortModel;

// A page's list: a view model's TextTable in a grid with whole-row selection. Columns of width 0 are
// hidden; the others are at least as wide as the table gives, and as their heading and their texts
// need (measured over the first rows, so that a long list shows at once). A click on a heading sorts
// by that column; rows are always named by their place in the table, however they are sorted.
class TextTableView final : public QTableView {
    Q_OBJECT
public:
    TextTableView(const vm::TextTable& table, const QString& accessibleName, QWidget* parent = nullptr);

    // Shows the table as it stands now, keeping the selection of the rows that stay.
    void Refresh();
    TextTableModel* textModel() const { return model_; }
    TextTableSortModel* sortModel() const { return sorter_; }
    // The selected rows of the table, in the table's order.
    std::vector<size_t> SelectedRows() const;
    // The table's row of the current cell, and of a cell of this view.
    std::optional<size_t> CurrentRow() const;
    size_t TableRow(const QModelIndex& viewIndex) const;
    // Makes the table's row `row` the current and only selected one, and shows it.
    void SelectTableRow(size_t row);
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
    // The rows whose texts a column is fitted to, as the view's model numbers them.
    std::vector<int> MeasuredRows() const;
    // The width the texts of `rows` need in `column`, as QTableView::sizeHintForColumn() gives it.
    int TextsWidth(int column, const std::vector<int>& rows) const;

    const vm::TextTable& table_;
    TextTableModel* model_;
    TextTableSortModel* sorter_;
    // The widths of the texts measured so far, in the font they were measured in.
    mutable QFont measuredFont_;
    mutable QHash<QString, qreal> textWidths_;
    static constexpr qsizetype kMostTextWidths = 4096;
};

}  // namespace odrik::gui
