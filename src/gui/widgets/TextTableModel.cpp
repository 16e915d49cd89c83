#include "gui/widgets/TextTableModel.h"

#include <QBrush>
#include <QColor>

#include "gui/widgets/QtText.h"

namespace odrik::gui {

void TextTableModel::Reset() {
    beginResetModel();
    rows_ = static_cast<int>(table_.rows.size());
    columns_ = static_cast<int>(table_.columns.size());
    endResetModel();
}

int TextTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TextTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
        static_cast<size_t>(index.row()) >= table_.rows.size() ||
        static_cast<size_t>(index.column()) >= table_.columns.size()) {
        return {};
    }
    const size_t row = static_cast<size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return ToQt(table_.rows[row][static_cast<size_t>(index.column())]);
    case Qt::AccessibleTextRole:
        return ToQt(table_.rows[row][static_cast<size_t>(index.column())]).trimmed();
    case Qt::CheckStateRole:
        if (index.column() != 0 || !table_.checkable || row >= table_.checks.size()) return {};
        return table_.checks[row] ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
        // Rows of trips without a VIN stand out on light grey.
        if (row < table_.shades.size() && table_.shades[row] == vm::RowShade::Muted) return QBrush(QColor(240, 240, 240));
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0 && table_.checkable) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !onCheck_ || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        index.column() != 0 || !table_.checkable || static_cast<size_t>(index.row()) >= table_.checks.size()) {
        return false;
    }
    onCheck_(static_cast<size_t>(index.row()), value.value<Qt::CheckState>() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_ ||
        static_cast<size_t>(section) >= table_.columns.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const QString heading = ToQt(table_.columns[static_cast<size_t>(section)].heading);
    switch (role) {
    case Qt::DisplayRole:
        return heading.trimmed();
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return heading.trimmed();
    default:
        return QAbstractTableModel::headerData(section, orientation, role);
    }
}

}  // namespace odrik::gui
