#pragma once
#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "viewmodels/app/TextTable.h"

namespace odrik::gui {

// The one item model of the program's lists: shows a view model's TextTable as it stands. The view
// model changes the table; Show() then tells the views what became of the rows they know, so that
// they keep their selection and scrolling: rows added at the end are inserted, rows gone are
// removed, rows changed in place are changed; anything else resets.
class TextTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextTableModel(const vm::TextTable& table, QObject* parent = nullptr)
        : QAbstractTableModel(parent), table_(table) {}

    void Show();
    // Shows the table as new: the views forget their selection.
    void Reset();
    // The same rows with changed texts or ticks: the views keep their selection and scrolling.
    void CellsChanged();
    // Lets the user tick rows (of a checkable table) and edit the cells of editable columns; the
    // changes go to `editor`, and the rows are shown again from the table.
    void SetEditor(vm::TableEditor* editor) { editor_ = editor; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Whether row `left` comes before row `right` by the cells of `column` (the view model reads the
    // cells' values).
    bool RowLess(int column, int left, int right) const;

private:
    std::vector<size_t> RowHashes() const;
    // Removes the shown rows missing from `now` when `now` is what is left of them, in order.
    bool RemoveMissingRows(const std::vector<size_t>& now);
    void ChangeRows(const std::vector<size_t>& now);
    // The table's row shown as `row`: the same but while rows are being removed.
    size_t TableRow(int row) const;

    const vm::TextTable& table_;
    vm::TableEditor* editor_ = nullptr;
    // The sizes the views last heard of: a table changed without Reset() is shown no further than
    // them, so that a view never reads past the rows it knows.
    int rows_ = 0;
    int columns_ = 0;
    // What the views were last shown: the columns' headings, a hash of each row's texts and shade,
    // and the ticks.
    std::vector<std::string> headings_;
    std::vector<size_t> rowHashes_;
    std::vector<bool> checked_;
    // While rows are being removed, the table's row of each row the views still know (kNone for
    // those the table has lost).
    std::vector<size_t> removingTableRows_;
    static constexpr size_t kNone = static_cast<size_t>(-1);
};

}  // namespace odrik::gui
