#include "gui/widgets/ListPage.h"

#include <QVBoxLayout>

#include "gui/widgets/FilterBar.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {

ListPage::ListPage(vm::ListPageModel& model, const QString& listName, QWidget* parent)
    : QWidget(parent),
      model_(model),
      filterBar_(new FilterBar(model.filters(), this)),
      list_(new TextTableView(model.table(), listName, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(filterBar_);
    layout->addWidget(list_, 1);
    connect(filterBar_, &FilterBar::searchRequested, this, &ListPage::Search);
}

void ListPage::Search() {
    model_.Search();
    list_->Refresh();
}

void ListPage::ShowFilters() { filterBar_->ShowModel(); }

}  // namespace odrik::gui
