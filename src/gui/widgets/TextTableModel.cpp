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
    case Qt::BackgroundRole:
        // Rows of trips without a VIN stand out on light grey.
        if (row < table_.shades.size() && table_.shades[row] == vm::RowShade::Muted) return QBrush(QColor(240, 240, 240));
        return {};
    default:
        return {};
    }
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
