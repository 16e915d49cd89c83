#pragma once
#include <QStackedWidget>

#include "viewmodels/pages/TripLogModel.h"

namespace odrik::gui {

class ListPage;
class CTripInfoDlg;

// The Trip Log page: its filters and trip list, and over them the trip detail views of the chosen
// trip (opened by a double click or Enter on a row) until they go back to the list.
class TripLogPage final : public QStackedWidget {
    Q_OBJECT
public:
    explicit TripLogPage(vm::TripLogModel& model, QWidget* parent = nullptr);

    ListPage* listPage() const { return listPage_; }
    CTripInfoDlg* detailView() const { return detail_; }
    bool detailShown() const;

    void OpenDetail();
    void DeleteSelected();
    void ShowList();

private:
    // The detail views changed the page's trips: the list shows them as they are now.
    void TripsChanged();

    vm::TripLogModel& model_;
    ListPage* listPage_;
    CTripInfoDlg* detail_;
};

}  // namespace odrik::gui
