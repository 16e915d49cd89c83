#pragma once
#include <QWidget>

#include "viewmodels/app/ListPageModel.h"

namespace odrik::gui {

class FilterBar;
class TextTableView;

// A page that lists rows for its filters: the filter bar above, the list below. Search asks the
// view model and shows its rows.
class ListPage : public QWidget {
    Q_OBJECT
public:
    ListPage(vm::ListPageModel& model, const QString& listName, QWidget* parent = nullptr);

    FilterBar* filterBar() const { return filterBar_; }
    TextTableView* list() const { return list_; }

    void Search();
    // Shows the filters' lists again after the program's lists changed.
    void ShowFilters();

private:
    vm::ListPageModel& model_;
    FilterBar* filterBar_;
    TextTableView* list_;
};

}  // namespace odrik::gui
