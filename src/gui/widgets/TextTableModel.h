#pragma once
#include <QAbstractTableModel>

#include "viewmodels/app/TextTable.h"

namespace odrik::gui {

// The one item model of the program's lists: shows a view model's TextTable as it stands. The view
// model changes the table; Reset() then tells the views.
class TextTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextTableModel(const vm::TextTable& table, QObject* parent = nullptr)
        : QAbstractTableModel(parent), table_(table) {}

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

private:
    const vm::TextTable& table_;
    vm::TableEditor* editor_ = nullptr;
    // The sizes the views last heard of: a table changed without Reset() is shown no further than
    // them, so that a view never reads past the rows it knows.
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace odrik::gui
