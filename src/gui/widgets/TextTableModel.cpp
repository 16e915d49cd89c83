/*
 * Mirrors a view model's TextTable for Qt views and, on each Show(), works out how the rows differ
 * from the last snapshot it reported. The snapshot is the headings, one hash per row and the
 * ticks; comparing hashes picks between inserting at the end, removing rows, changing rows in
 * place, or a reset. While rows are being removed, TableRow() maps the views' row numbers to the
 * table's, and data(), setData() and RowLess() all read through it. Edits go to the editor, and
 * then the whole grid is reported changed.
 */
#include "gui/widgets/TextTableModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <functional>

#include "gui/widgets/QtText.h"
#include "viewmodels/app/CellOrder.h"

namespace odrik::gui {

namespace {

std::vector<std::string> Headings(const vm::TextTable& table) {
    std::vector<std::string> headings;
    for (const vm::TextColumn& column : table.columns) headings.push_back(column.heading);
    return headings;
}

}  // namespace

void TextTableModel::Reset() {
    beginResetModel();
    // rows_ and columns_ are set inside the reset, so views that query again after endResetModel()
    // see the new sizes.
    rows_ = static_cast<int>(table_.rows.size());
    columns_ = static_cast<int>(table_.columns.size());
    headings_ = Headings(table_);
    rowHashes_ = RowHashes();
    checked_ = table_.checked;
    endResetModel();
}

std::vector<size_t> TextTableModel::RowHashes() const {
    std::vector<size_t> hashes;
    hashes.reserve(table_.rows.size());
    const std::hash<std::string> hashText;
    for (size_t row = 0; row < table_.rows.size(); ++row) {
        // The shade seeds the hash, so a row whose texts stay but whose shade changes counts as
        // changed; rows with equal texts and shade hash alike.
        size_t hash = row < table_.shades.size() ? static_cast<size_t>(table_.shades[row]) : 0;
        for (const std::string& cell : table_.rows[row]) hash = hash * 1000003u ^ hashText(cell);
        hashes.push_back(hash);
    }
    return hashes;
}

void TextTableModel::Show() {
    // Equal headings mean an equal column count, so columns_ needs no update on any path below.
    if (Headings(table_) != headings_) {
        Reset();
        return;
    }
    std::vector<size_t> now = RowHashes();
    // Growth counts only when the old hashes are a prefix of the new ones: with 3 rows shown and 5
    // now, the first 3 unchanged, rows 3 to 4 are inserted.
    const bool grew = now.size() > rowHashes_.size() && std::equal(rowHashes_.begin(), rowHashes_.end(), now.begin());
    if (grew) {
        beginInsertRows({}, rows_, static_cast<int>(now.size()) - 1);
        rows_ = static_cast<int>(now.size());
        rowHashes_ = std::move(now);
        endInsertRows();
    } else if (now.size() < rowHashes_.size()) {
        if (!RemoveMissingRows(now)) {
            Reset();
            return;
        }
    } else if (now.size() == rowHashes_.size()) {
        ChangeRows(now);
    } else {
        // More rows, but with earlier ones changed: no single insert signal describes that, so the
        // views start over.
        Reset();
        return;
    }
    // Ticks changed in the rows kept.
    for (size_t row = 0; row < checked_.size() && row < table_.checked.size(); ++row) {
        // checked_ has already been realigned after a removal, so each row compares with its own
        // old tick; rows past the shorter of the two lists are not compared.
        if (checked_[row] != table_.checked[row]) {
            const QModelIndex box = index(static_cast<int>(row), 0);
            emit dataChanged(box, box, {Qt::CheckStateRole});
        }
    }
    checked_ = table_.checked;
}

bool TextTableModel::RemoveMissingRows(const std::vector<size_t>& now) {
    // Which shown rows are kept: the first match of each remaining row, in order.
    std::vector<bool> kept(rowHashes_.size(), false);
    // Greedy matching: shown [a,b,c,d] and now [a,c] give kept [true,false,true,false]; now [c,a]
    // finds no a after c and returns false, so Show() resets.
    size_t shown = 0;
    for (const size_t hash : now) {
        while (shown < rowHashes_.size() && rowHashes_[shown] != hash) ++shown;
        if (shown == rowHashes_.size()) return false;
        kept[shown++] = true;
    }
    // Removed from the last run to the first, so that the earlier rows keep their numbers. Until
    // the last run is gone the views still know rows the table lost: they read the rest where
    // the table has them now.
    removingTableRows_.clear();
    size_t tableRow = 0;
    // Gives each shown row its table row: kept [true,false,true,false] yields [0,kNone,1,kNone].
    for (const bool keep : kept) removingTableRows_.push_back(keep ? tableRow++ : kNone);
    for (size_t end = kept.size(); end > 0;) {
        if (kept[end - 1]) {
            --end;
            continue;
        }
        size_t first = end - 1;
        while (first > 0 && !kept[first - 1]) --first;
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(end) - 1);
        rowHashes_.erase(rowHashes_.begin() + static_cast<std::ptrdiff_t>(first),
                         rowHashes_.begin() + static_cast<std::ptrdiff_t>(end));
        // Both vectors drop the same run, so removingTableRows_ keeps matching the views'
        // numbering for the next run's signals.
        removingTableRows_.erase(removingTableRows_.begin() + static_cast<std::ptrdiff_t>(first),
                                 removingTableRows_.begin() + static_cast<std::ptrdiff_t>(end));
        // rows_ shrinks inside each begin/end pair, so rowCount() agrees with the views after
        // endRemoveRows().
        rows_ = static_cast<int>(rowHashes_.size());
        endRemoveRows();
        end = first;
    }
    // Emptied, so TableRow() goes back to the identity.
    removingTableRows_.clear();
    // The ticks of the rows kept, in their new places.
    std::vector<bool> checked;
    for (size_t row = 0; row < kept.size() && row < checked_.size(); ++row) {
        if (kept[row]) checked.push_back(checked_[row]);
    }
    checked_ = std::move(checked);
    return true;
}

void TextTableModel::ChangeRows(const std::vector<size_t>& now) {
    // columns_ > 0 is required, since index(row, -1) would be invalid.
    for (size_t row = 0; columns_ > 0 && row < now.size(); ++row) {
        // Consecutive changed rows are grouped: old [a,b,c,d] and now [a,x,y,d] give one signal
        // for rows 1 to 2 across all columns.
        if (now[row] == rowHashes_[row]) continue;
        size_t end = row + 1;
        while (end < now.size() && now[end] != rowHashes_[end]) ++end;
        emit dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(end) - 1, columns_ - 1));
        row = end;
    }
    rowHashes_ = now;
}

size_t TextTableModel::TableRow(int row) const {
    if (removingTableRows_.empty()) return static_cast<size_t>(row);
    // A shown row beyond the mapping gives kNone, which each caller here treats as past the
    // table's rows.
    return static_cast<size_t>(row) < removingTableRows_.size() ? removingTableRows_[static_cast<size_t>(row)] : kNone;
}

bool TextTableModel::RowLess(int column, int left, int right) const {
    const auto cell = [this, column](int shownRow) -> std::string_view {
        const size_t row = TableRow(shownRow);
        // A row the table lost, or a missing cell, compares as an empty text.
        if (row >= table_.rows.size()) return {};
        const std::vector<std::string>& cells = table_.rows[row];
        return static_cast<size_t>(column) < cells.size() ? std::string_view(cells[static_cast<size_t>(column)])
                                                          : std::string_view();
    };
    return vm::CellLess(cell(left), cell(right));
}

void TextTableModel::CellsChanged() {
    // An empty grid sends nothing, since index(-1, ...) would be invalid.
    if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

int TextTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TextTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || TableRow(index.row()) >= table_.rows.size() ||
        static_cast<size_t>(index.column()) >= table_.columns.size()) {
        return {};
    }
    const size_t row = TableRow(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole: return ToQt(table_.rows[row][static_cast<size_t>(index.column())]);
        case Qt::CheckStateRole:
            // Only column 0 of a checkable table carries a tick; a row beyond the ticks has none.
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
    // Without an editor every cell stays read-only, whatever the columns allow.
    if (!editor_ || !index.isValid() || static_cast<size_t>(index.column()) >= table_.columns.size()) return flags;
    if (table_.checkable && index.column() == 0) flags |= Qt::ItemIsUserCheckable;
    if (table_.columns[static_cast<size_t>(index.column())].edit != vm::CellEdit::None) flags |= Qt::ItemIsEditable;
    return flags;
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!editor_ || !checkIndex(index, CheckIndexOption::IndexIsValid) || TableRow(index.row()) >= table_.rows.size()) {
        return false;
    }
    const size_t row = TableRow(index.row());
    if (role == Qt::CheckStateRole && table_.checkable && index.column() == 0) {
        editor_->SetChecked(row, value.value<Qt::CheckState>() == Qt::Checked);
    } else if (role == Qt::EditRole && (flags(index) & Qt::ItemIsEditable)) {
        // flags() has already required an editor and a column whose edit is not None.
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
        // A section the views have not heard of, or any vertical header, falls back to the base
        // class's default.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const QString heading = ToQt(table_.columns[static_cast<size_t>(section)].heading);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        // Trimming keeps any inner line break, so a two-line heading stays two lines.
        case Qt::AccessibleTextRole: return heading.trimmed();
        default: return QAbstractTableModel::headerData(section, orientation, role);
    }
}

}  // namespace odrik::gui
