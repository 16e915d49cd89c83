#pragma once
#include <QWidget>
#include <memory>

#include "viewmodels/pages/CodeHistoryModel.h"
#include "viewmodels/pages/DiagnosticModel.h"

class QTabWidget;

namespace odrik::gui {

class CodeHistoryView;
class ListPage;

// The Diagnostic page: the trips of the filters with their trouble-code and freeze-frame counts. A
// double click or Enter on a trip opens the diagnostic detail dialog on it; when the dialog deleted
// something, the page searches again. Its History tab shows the trouble codes of a vehicle's trips
// over time; a code opens the detail of the trip it was first seen in.
class DiagnosticPage final : public QWidget {
    Q_OBJECT
public:
    DiagnosticPage(vm::DiagnosticModel& model, QWidget* parent = nullptr);

    ListPage* listPage() const { return listPage_; }
    QTabWidget* tabs() const { return tabs_; }
    CodeHistoryView* history() const { return history_; }
    vm::CodeHistoryModel& historyModel() { return *historyModel_; }
    // Shows the History tab, read anew.
    void ShowHistory();
    // Opens the detail dialog on the current row and waits for it to close.
    void OpenDetail();
    // The same on this row, showing this tab first (a row outside the list opens nothing).
    void OpenDetail(size_t row, int tab);

signals:
    // The detail dialog is open (tests reach it through this).
    void detailOpened(QDialog* dialog);

protected:
private:
    // The diagnostic detail of these trips, from the one at `row`.
    void OpenDetailOf(std::vector<TripRecord>& trips, size_t row, int tab);

    vm::DiagnosticModel& model_;
    std::unique_ptr<vm::CodeHistoryModel> historyModel_;
    QTabWidget* tabs_;
    ListPage* listPage_;
    CodeHistoryView* history_;
};

}  // namespace odrik::gui
