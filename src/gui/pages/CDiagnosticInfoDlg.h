#pragma once
#include <QDialog>
#include <vector>

#include "viewmodels/pages/DiagnosticDetailModel.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace odrik::gui {

class ReportRunner;
class TextTableView;

// The diagnostic detail dialog: the trip selector, the I/M readiness, trouble-code and freeze-frame
// lists of the chosen trip on three tabs, and Delete for the lists a trip's frames fill.
class CDiagnosticInfoDlg final : public QDialog {
    Q_OBJECT
public:
    CDiagnosticInfoDlg(ProgramContext& program, std::vector<TripRecord>& trips, size_t current,
                       QWidget* parent = nullptr);

    vm::DiagnosticDetailModel& model() { return model_; }
    bool changed() const { return model_.changed(); }
    QTabWidget* tabs() const { return tabs_; }
    QComboBox* tripSelector() const { return tripSelector_; }
    TextTableView* list(vm::DiagnosticDetailModel::Tab tab) const { return lists_[tab]; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* printButton() const { return print_; }
    ReportRunner* reports() const { return reports_; }

    // Deletes the list of the tab shown, once the user agreed.
    void DeleteShownList();
    // The diagnostic detail report of the trip shown, in a print preview.
    void Print();

private:
    void ChooseTrip(int index);
    void ShowTab(int tab);
    void Refresh();

    vm::DiagnosticDetailModel model_;
    QComboBox* tripSelector_;
    QTabWidget* tabs_;
    std::vector<TextTableView*> lists_;
    QPushButton* delete_;
    QPushButton* print_;
    ReportRunner* reports_;
};

}  // namespace odrik::gui
