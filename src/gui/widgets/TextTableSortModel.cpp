/*
 * Orders the rows of a TextTableModel by handing each comparison to its RowLess(), with the source
 * model's row numbers.
 */
#include "gui/widgets/TextTableSortModel.h"

#include "gui/widgets/TextTableModel.h"

namespace odrik::gui {

TextTableSortModel::TextTableSortModel(TextTableModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source) {
    setSourceModel(source);
}

bool TextTableSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return source_->RowLess(left.column(), left.row(), right.row());
}

}  // namespace odrik::gui
