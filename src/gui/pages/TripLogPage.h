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
    // The trip detail views, made the first time they are asked for: most starts never open them,
    // and they (the plot above all) took a quarter of the window's making.
    CTripInfoDlg* detailView();
    bool detailShown() const;

    void OpenDetail();
    void DeleteSelected();
    void ShowList();

signals:
    // The detail views were just made: whoever connects to them does it now.
    void detailViewMade(CTripInfoDlg* detail);

private:
    // The detail views changed the page's trips: the list shows them as they are now.
    void TripsChanged();

    vm::TripLogModel& model_;
    ListPage* listPage_;
    CTripInfoDlg* detail_ = nullptr;
};

}  // namespace odrik::gui
