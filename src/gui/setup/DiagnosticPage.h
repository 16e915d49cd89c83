#pragma once
#include <QWidget>

#include "viewmodels/setup/DiagnosticModel.h"

namespace odrik::gui {

class ListPage;

// The Diagnostic page: the trips of the filters with their trouble-code and freeze-frame counts. A
// double click or Enter on a trip opens the diagnostic detail dialog on it; when the dialog deleted
// something, the page searches again.
class DiagnosticPage final : public QWidget {
    Q_OBJECT
public:
    DiagnosticPage(vm::DiagnosticModel& model, QWidget* parent = nullptr);

    ListPage* listPage() const { return listPage_; }
    // Opens the detail dialog on the current row and waits for it to close.
    void OpenDetail();
    // The same on this row, showing this tab first (a row outside the list opens nothing).
    void OpenDetail(size_t row, int tab);

signals:
    // The detail dialog is open (tests reach it through this).
    void detailOpened(QDialog* dialog);

protected:
    void showEvent(QShowEvent* event) override;

private:
    vm::DiagnosticModel& model_;
    ListPage* listPage_;
};

}  // namespace odrik::gui
