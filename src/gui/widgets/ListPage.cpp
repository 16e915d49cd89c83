/*
 * Stacks the filter bar, a hint strip (text and a latest-trips button) and the table, with the
 * table taking the spare height. Searching and showing the page again both end in ShowRows, which
 * refreshes the table and reads the hint from the model. The model is told on show and hide
 * whether the page is on screen; a true answer on show means the rows must be shown again.
 */
#include "gui/widgets/ListPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/widgets/FilterBar.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {

namespace {
constexpr int kMsgShowLatestTrips = 2404;
}

ListPage::ListPage(vm::ListPageModel& model, const QString& listName, QWidget* parent)
    : QWidget(parent),
      model_(model),
      filterBar_(new FilterBar(model.filters(), this)),
      hint_(new QWidget(this)),
      hintText_(new QLabel(hint_)),
      latestButton_(new QPushButton(MessageText(kMsgShowLatestTrips), hint_)),
      list_(new TextTableView(model.table(), listName, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(filterBar_);
    // Between the filters and the list, so that Tab reaches the button in reading order.
    hint_->setObjectName(QStringLiteral("emptyListHint"));
    hint_->setAttribute(Qt::WA_StyledBackground);
    auto* hintRow = new QHBoxLayout(hint_);
    hintRow->setContentsMargins(10, 6, 10, 6);
    hintText_->setObjectName(QStringLiteral("emptyListText"));
    hintText_->setWordWrap(true);
    latestButton_->setObjectName(QStringLiteral("latestTripsButton"));
    hintRow->addWidget(hintText_, 1);
    hintRow->addWidget(latestButton_);
    layout->addWidget(hint_);
    layout->addWidget(list_, 1);
    // The filter bar stores its fields into the model before it signals, so Search runs on what
    // the user chose; the rows are shown before searched is emitted.
    connect(filterBar_, &FilterBar::searchRequested, this, &ListPage::Search);
    connect(latestButton_, &QPushButton::clicked, this, &ListPage::latestRequested);
    ShowRows();
}

void ListPage::Search() {
    model_.Search();
    ShowRows();
    emit searched();
}

void ListPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Filters set while the page was hidden are searched now.
    if (model_.SetOnScreen(true)) ShowRows();
}

void ListPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    (void)model_.SetOnScreen(false);
}

void ListPage::ShowRows() {
    list_->Refresh();
    const QString hint = ToQt(model_.EmptyHint());
    hintText_->setText(hint);
    // The button lives inside the strip, so it stays out of sight whenever the hint text is empty,
    // even if a latest range exists.
    latestButton_->setVisible(model_.LatestRange().has_value());
    hint_->setVisible(!hint.isEmpty());
}

void ListPage::ShowFilters() { filterBar_->ShowModel(); }

void ListPage::AddAboveList(QWidget* line) {
    // The page's layout is the QVBoxLayout made in the constructor, so this cast holds as long as
    // nothing replaces it.
    auto* column = static_cast<QVBoxLayout*>(layout());
    line->setParent(this);
    // Inserting at the list's index puts each new line directly above the list, below any line
    // added before it.
    column->insertWidget(column->indexOf(list_), line);
}

}  // namespace odrik::gui
