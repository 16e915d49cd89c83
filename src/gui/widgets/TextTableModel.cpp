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

void TextTableModel::CellsChanged() {
    if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

int TextTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TextTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || static_cast<size_t>(index.row()) >= table_.rows.size() ||
        static_cast<size_t>(index.column()) >= table_.columns.size()) {
        return {};
    }
    const size_t row = static_cast<size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole: return ToQt(table_.rows[row][static_cast<size_t>(index.column())]);
        case Qt::CheckStateRole:
            if (!table_.checkable || index.column() != 0 || row >= table_.checked.size()) return {};
            return table_.checked[row] ? Qt::Checked : Qt::Unchecked;
        case Qt::AccessibleTextRole: return ToQt(table_.rows[row][static_cast<size_t>(index.column())]).trimmed();
        case Qt::BackgroundRole:
            // Rows of trips without a VIN stand out on light grey.
            if (row < table_.shades.size() && table_.shades[row] == vm::RowShade::Muted)
                return QBrush(QColor(240, 240, 240));
            return {};
        default: return {};
    }
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!editor_ || !index.isValid() || static_cast<size_t>(index.column()) >= table_.columns.size()) return flags;
    if (table_.checkable && index.column() == 0) flags |= Qt::ItemIsUserCheckable;
    if (table_.columns[static_cast<size_t>(index.column())].edit != vm::CellEdit::None) flags |= Qt::ItemIsEditable;
    return flags;
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!editor_ || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        static_cast<size_t>(index.row()) >= table_.rows.size()) {
        return false;
    }
    const auto row = static_cast<size_t>(index.row());
    if (role == Qt::CheckStateRole && table_.checkable && index.column() == 0) {
        editor_->SetChecked(row, value.value<Qt::CheckState>() == Qt::Checked);
    } else if (role == Qt::EditRole && (flags(index) & Qt::ItemIsEditable)) {
        editor_->SetCell(row, static_cast<size_t>(index.column()), FromQt(value.toString()));
    } else {
        return false;
    }
    // The view model may have changed other rows too (a row that must stay ticked).
    CellsChanged();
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
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole: return heading.trimmed();
        default: return QAbstractTableModel::headerData(section, orientation, role);
    }
}

}  // namespace odrik::gui
