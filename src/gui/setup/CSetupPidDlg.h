#pragma once
#include <QDialog>

#include "viewmodels/app/TextTable.h"
#include "viewmodels/setup/SetParameterModel.h"

namespace odrik::gui {

// "PID": the catalogue, every field of every PID, for reading.
class CSetupPidDlg final : public QDialog {
    Q_OBJECT
public:
    CSetupPidDlg(const PidCatalogue& catalogue, int metric, QWidget* parent = nullptr);

private:
    vm::TextTable table_;
};

}  // namespace odrik::gui
