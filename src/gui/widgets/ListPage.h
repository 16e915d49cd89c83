#pragma once
#include <QWidget>

#include "viewmodels/app/ListPageModel.h"

class QLabel;
class QPushButton;

namespace odrik::gui {

class FilterBar;
class TextTableView;

// A page that lists rows for its filters: the filter bar above, the list below. Search asks the
// view model and shows its rows. A list that is empty for its filters says why over it, with a
// button to the latest trips where there are some elsewhere.
class ListPage : public QWidget {
    Q_OBJECT
public:
    ListPage(vm::ListPageModel& model, const QString& listName, QWidget* parent = nullptr);

    FilterBar* filterBar() const { return filterBar_; }
    TextTableView* list() const { return list_; }

    QLabel* emptyHint() const { return hintText_; }
    QPushButton* latestButton() const { return latestButton_; }

    void Search();
    // Shows the filters' lists again after the program's lists changed.
    void ShowFilters();
    // Puts a line of the page's own between the filters (and the empty list's hint) and the list.
    void AddAboveList(QWidget* line);
    // Shows the model's rows as they are now, with the empty list's hint.
    void ShowRows();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

signals:
    // The user searched: the model holds the rows of the filters.
    void searched();
    // The empty list's button: show the dates of the latest trips.
    void latestRequested();

private:
    vm::ListPageModel& model_;
    FilterBar* filterBar_;
    QWidget* hint_;
    QLabel* hintText_;
    QPushButton* latestButton_;
    TextTableView* list_;
};

}  // namespace odrik::gui
