#include "gui/widgets/TextTableView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

#include "gui/widgets/TextTableModel.h"

namespace odrik::gui {

TextTableView::TextTableView(const vm::TextTable& table, const QString& accessibleName, QWidget* parent)
    : QTableView(parent), table_(table), model_(new TextTableModel(table, this)) {
    setModel(model_);
    setAccessibleName(accessibleName);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);  // Tab leaves the list, as everywhere else
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 12);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setResizeContentsPrecision(100);
    Refresh();
}

void TextTableView::Refresh() {
    const bool columnsChanged = model_->columnCount() != static_cast<int>(table_.columns.size());
    model_->Reset();
    if (columnsChanged) HideColumns();
    FitColumns();
}

std::vector<size_t> TextTableView::SelectedRows() const {
    std::vector<size_t> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(static_cast<size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TextTableView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex box = currentIndex().siblingAtColumn(0);
    if (event->key() != Qt::Key_Space || !table_.checkable || !box.isValid()) {
        QTableView::keyPressEvent(event);
        return;
    }
    const bool checked = box.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    model_->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void TextTableView::HideColumns() {
    for (int column = 0; column < static_cast<int>(table_.columns.size()); ++column) {
        setColumnHidden(column, table_.columns[static_cast<size_t>(column)].width == 0);
    }
}

void TextTableView::FitColumns() {
    // The style sheet's header font is bold; measure with it, and leave room for the padding.
    QFont headerFont = horizontalHeader()->font();
    headerFont.setBold(true);
    const QFontMetrics headerMetrics(headerFont);
    constexpr int kPadding = 28;
    for (int column = 0; column < static_cast<int>(table_.columns.size()); ++column) {
        const int width = table_.columns[static_cast<size_t>(column)].width;
        if (width == 0) continue;
        const QString heading = model_->headerData(column, Qt::Horizontal).toString();
        const int needed = std::max(headerMetrics.horizontalAdvance(heading), sizeHintForColumn(column) - 16) + kPadding;
        setColumnWidth(column, std::max(width, needed));
    }
}

}  // namespace odrik::gui
