#pragma once
#include <QAbstractTableModel>
#include <functional>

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

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The check boxes of a checkable table: the user's ticks go to `onCheck` (row, ticked), which
    // changes the table; the views are then told.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void SetCheckHandler(std::function<void(size_t row, bool checked)> onCheck) { onCheck_ = std::move(onCheck); }

private:
    const vm::TextTable& table_;
    // The sizes the views last heard of: a table changed without Reset() is shown no further than
    // them, so that a view never reads past the rows it knows.
    int rows_ = 0;
    int columns_ = 0;
    std::function<void(size_t, bool)> onCheck_;
};

}  // namespace odrik::gui
