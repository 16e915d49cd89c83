#pragma once
#include "gui/setup/DeviceDialog.h"
#include "viewmodels/setup/SetParameterModel.h"

namespace odrik::gui {

class TextTableView;

// Set Parameter: the PID catalogue with a check box per row, ticked where the logger logs the PID
// (read on opening); Select All, Deselect All, Save (sends the ticked set; the dialog stays open),
// Cancel.
class CSetupPidSetDlg final : public DeviceDialog {
    Q_OBJECT
public:
    CSetupPidSetDlg(const PidCatalogue& catalogue, DeviceLink& link, Reporter& reporter, QWidget* parent = nullptr);

    vm::SetParameterModel& model() { return model_; }
    TextTableView* list() const { return list_; }
    QPushButton* saveButton() const { return save_; }

private:
    void Save();
    void ShowTicks();

    vm::SetParameterModel model_;
    TextTableView* list_;
    QPushButton* save_;
};

}  // namespace odrik::gui
