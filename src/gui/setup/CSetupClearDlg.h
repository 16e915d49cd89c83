#pragma once
#include "gui/setup/DeviceDialog.h"
#include "viewmodels/setup/DeviceSettings.h"

class QProgressBar;

namespace odrik::gui {

// Clear Memory: the question, then Clear erases the logger's trips while a progress bar takes the
// question's place (up to a minute). Cancel closes the dialog at any time; it ends the wait.
class CSetupClearDlg final : public DeviceDialog {
    Q_OBJECT
public:
    CSetupClearDlg(DeviceLink& link, Reporter& reporter, QWidget* parent = nullptr);

    QPushButton* clearButton() const { return clear_; }
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* progressBar() const { return progress_; }
    ClearMemoryOutcome outcome() const { return outcome_; }

private:
    void Clear();

    QLabel* question_;
    QProgressBar* progress_;
    QPushButton* clear_;
    QPushButton* cancel_;
    ClearMemoryOutcome outcome_ = ClearMemoryOutcome::kCancelled;
};

}  // namespace odrik::gui
