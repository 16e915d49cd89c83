#pragma once
#include <functional>

#include "gui/setup/DeviceDialog.h"
#include "viewmodels/setup/UpdateModel.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QToolButton;

namespace odrik {
class CTripDatabase;
}

namespace odrik::gui {

// The Update dialog: the boot loader's versions read on opening, the progress of an update, its log
// behind "Details", Update and OK. The update runs on the dialog's worker. A stopped update leaves
// the logger without a program, so while one runs Enter does nothing, and OK (or closing the
// dialog) asks first, No the default; a yes asks the update to stop and closes. The window never
// waits for the worker: it ends on its own, and what it would still post to the dialog is dropped.
class CSetupUpdate final : public DeviceDialog {
    Q_OBJECT
public:
    CSetupUpdate(DeviceLink& link, Reporter& reporter, CTripDatabase& database, QWidget* parent = nullptr);
    ~CSetupUpdate() override;

    // Asks for the image file; tests and screenshots replace it. An empty path: none chosen.
    std::function<QString()> chooseImage;

    const vm::UpdateDialogModel& model() const { return model_; }
    QProgressBar* progressBar() const { return progress_; }
    QListWidget* logList() const { return log_; }
    QToolButton* detailsButton() const { return details_; }
    QString versionText(const QString& caption) const;
    void StartUpdate();

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowVersions();
    void AddLogLine(const std::string& line);
    void ShowProgress();
    void ShowDetails(bool shown);

    CTripDatabase& database_;
    vm::UpdateDialogModel model_;
    QLabel* hardware_;
    QLabel* software_;
    QProgressBar* progress_;
    QToolButton* details_;
    QListWidget* log_;
};

}  // namespace odrik::gui
