#pragma once
#include <functional>

#include "gui/setup/DeviceDialog.h"
#include "viewmodels/setup/DeviceSettings.h"
#include "viewmodels/setup/SetupPageModel.h"

class QCheckBox;
class QGridLayout;

namespace odrik {
class HidDevice;
class ProgramContext;
}  // namespace odrik

namespace odrik::gui {

// The Setup page: a grid of large buttons in reading order and the device's switches. Its order of
// checks, questions and starts is the view model's; device work (the checks before a device dialog,
// the switches, the factory reset) runs on a worker, and the page shows that it is busy meanwhile.
// After a record dialog the pages' filters are refilled.
class CSetupDlg final : public DeviceDialog {
    Q_OBJECT
public:
    CSetupDlg(ProgramContext& program, DeviceLink& link, std::function<void()> refreshPageFilters,
              QWidget* parent = nullptr);

    QPushButton* button(const QString& caption) const;
    QCheckBox* checkBox(const QString& caption) const;

    // How a device dialog is shown once the checks passed; tests and screenshots replace it.
    std::function<void(QDialog&)> runDialog = [](QDialog& dialog) { dialog.exec(); };
    // The Activity Log button closes the Setup page and shows the window's activity log with this.
    std::function<void()> showActivityLog;
    // The logger's HID interface, for the firmware over USB HID; none: that update fails (211).
    HidDevice* hidDevice = nullptr;
    // Asks for the image of the update over USB HID; tests replace it. Empty: none chosen.
    std::function<QString()> chooseHidImage;

private:
    QPushButton* AddPageButton(const QString& caption, const std::function<void()>& action);
    QCheckBox* AddSwitch(const QString& caption, vm::DeviceSwitch which);
    // The preconditions on the worker, then `open` on the interface thread when they passed.
    void WhenReady(std::function<void()> open);
    void ResetDevice();
    // The serial update: its preconditions, then its dialog with the presence monitor paused.
    void OpenUpdate();
    void FlashOverUsbHid();
    void RunRecords(const std::function<void()>& run);

    ProgramContext& program_;
    std::function<void()> refreshPageFilters_;
    vm::SetupPageModel model_;
    QGridLayout* grid_;
    int placed_ = 0;
};

}  // namespace odrik::gui
