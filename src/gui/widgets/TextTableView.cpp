#include "gui/widgets/TextTableView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableModel.h"
#include "gui/widgets/TextTableSortModel.h"

namespace odrik::gui {
namespace {

// A drop-down of the column's fixed choices for the cells of Choice columns; a text box elsewhere.
// A click anywhere in a check box's cell ticks it: the style sheet's item padding moves the drawn box
// away from where the style's own hit test looks for it, and users aim at the whole cell anyway.
class CellEditorDelegate final : public QStyledItemDelegate {
public:
    CellEditorDelegate(const vm::TextTable& table, QObject* parent) : QStyledItemDelegate(parent), table_(table) {}

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled)) {
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // The press selects the row as anywhere else; only the release ticks, once.
                return event->type() == QEvent::MouseButtonDblClick;
            case QEvent::MouseButtonRelease: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
                    return false;
                const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
                return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
            default: return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const vm::TextColumn* column = ChoiceColumn(index);
        if (!column) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        for (const std::string& choice : column->choices) box->addItem(ToQt(choice));
        box->setAccessibleName(ToQt(column->heading).trimmed());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const vm::TextColumn* ChoiceColumn(const QModelIndex& index) const {
        const auto column = static_cast<size_t>(index.column());
        if (column >= table_.columns.size() || table_.columns[column].edit != vm::CellEdit::Choice) return nullptr;
        return &table_.columns[column];
    }
    const vm::TextTable& table_;
};

}  // namespace

TextTableView::TextTableView(const vm::TextTable& table, const QString& accessibleName, QWidget* parent)
    : QTableView(parent),
      table_(table),
      model_(new TextTableModel(table, this)),
      sorter_(new TextTableSortModel(model_, this)) {
    setModel(sorter_);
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
    setItemDelegate(new CellEditorDelegate(table_, this));
    // The table's own order until the user clicks a heading; a third click brings it back.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorClearable(true);
    setSortingEnabled(true);
    Refresh();
}

void TextTableView::Refresh() {
    const bool columnsChanged = model_->columnCount() != static_cast<int>(table_.columns.size());
    model_->Show();
    if (columnsChanged) HideColumns();
    FitColumns();
}

std::vector<size_t> TextTableView::SelectedRows() const {
    std::vector<size_t> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(TableRow(index));
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::optional<size_t> TextTableView::CurrentRow() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return std::nullopt;
    return TableRow(current);
}

size_t TextTableView::TableRow(const QModelIndex& viewIndex) const {
    return static_cast<size_t>(sorter_->mapToSource(viewIndex).row());
}

void TextTableView::SelectTableRow(size_t row) {
    const QModelIndex shown = sorter_->mapFromSource(model_->index(static_cast<int>(row), 0));
    if (!shown.isValid()) return;
    selectRow(shown.row());
    scrollTo(shown);
}

void TextTableView::EnableEditing(vm::TableEditor* editor) {
    model_->SetEditor(editor);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void TextTableView::keyPressEvent(QKeyEvent* event) {
    // Space ticks the current row, wherever the focus cell is: the list selects whole rows, so the
    // row is what the user sees as chosen.
    const QModelIndex current = currentIndex();
    if (event->key() == Qt::Key_Space && table_.checkable && current.isValid() &&
        (current.siblingAtColumn(0).flags() & Qt::ItemIsUserCheckable)) {
        const QModelIndex box = current.siblingAtColumn(0);
        const bool checked = box.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        model()->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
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
    ensurePolished();  // the texts are measured in the style sheet's font
    const std::vector<int> rows = MeasuredRows();
    for (int column = 0; column < static_cast<int>(table_.columns.size()); ++column) {
        const int width = table_.columns[static_cast<size_t>(column)].width;
        if (width == 0) continue;
        // A heading of two lines needs the width of its longer one.
        int headingWidth = 0;
        for (const QString& line : model_->headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n')))
            headingWidth = std::max(headingWidth, headerMetrics.horizontalAdvance(line));
        const int needed = std::max(headingWidth, TextsWidth(column, rows) - 16) + kPadding;
        setColumnWidth(column, std::max(width, needed));
    }
}

std::vector<int> TextTableView::MeasuredRows() const {
    // The rows QTableView::sizeHintForColumn() measures: those shown (all of a hidden list), then
    // by turns the ones above and below them, up to the header's precision.
    const int count = model()->rowCount();
    const int most = horizontalHeader()->resizeContentsPrecision();
    const int top = std::max(0, verticalHeader()->visualIndexAt(0));
    int bottom = verticalHeader()->visualIndexAt(viewport()->height());
    if (!isVisible() || bottom == -1) bottom = count - 1;
    std::vector<int> rows;
    const auto full = [&] { return most > 0 && static_cast<int>(rows.size()) == most; };
    for (int row = top; row <= bottom && !full(); ++row) rows.push_back(row);
    int above = top;
    int below = bottom;
    while (!full() && (above > 0 || below < count - 1)) {
        if ((rows.size() % 2 == 1 && above > 0) || below == count - 1) {
            rows.push_back(--above);
        } else {
            rows.push_back(++below);
        }
    }
    for (int& row : rows) row = verticalHeader()->logicalIndex(row);
    return rows;
}

int TextTableView::TextsWidth(int column, const std::vector<int>& rows) const {
    // Through the style sheet each cell's measure is costly, and the delegate's width grows with
    // its text's width alone: the font finds the widest texts, and the delegate measures those.
    if (table_.checkable && column == 0) return sizeHintForColumn(column);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    if (option.font != measuredFont_ || textWidths_.size() > kMostTextWidths) {
        measuredFont_ = option.font;
        textWidths_.clear();
    }
    const QFontMetricsF metrics(option.font);
    std::vector<std::pair<qreal, int>> widths;  // a text's width in the font, its row
    widths.reserve(rows.size());
    for (const int row : rows) {
        const size_t tableRow = TableRow(sorter_->index(row, column));
        if (tableRow >= table_.rows.size()) continue;
        const QString text = ToQt(table_.rows[tableRow][static_cast<size_t>(column)]);
        // A text of several lines is as wide as its widest line: the delegate measures it.
        if (text.contains(QLatin1Char('\n'))) return sizeHintForColumn(column);
        // A list is fitted again with each change, mostly to the same texts.
        auto known = textWidths_.constFind(text);
        if (known == textWidths_.cend()) known = textWidths_.insert(text, metrics.horizontalAdvance(text));
        widths.emplace_back(*known, row);
    }
    if (widths.empty()) return 0;
    qreal widest = 0;
    for (const auto& [textWidth, row] : widths) widest = std::max(widest, textWidth);
    // Texts as wide measure alike; those a pixel narrower are measured too, against rounding.
    std::vector<qreal> measured;
    int hint = 0;
    for (const auto& [textWidth, row] : widths) {
        if (textWidth < widest - 1 || std::find(measured.begin(), measured.end(), textWidth) != measured.end())
            continue;
        measured.push_back(textWidth);
        const QModelIndex index = sorter_->index(row, column);
        hint = std::max(hint, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return showGrid() ? hint + 1 : hint;
}

}  // namespace odrik::gui
