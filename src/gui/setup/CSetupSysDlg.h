#pragma once
#include "gui/setup/DeviceDialog.h"
#include "viewmodels/setup/DeviceSettings.h"

class QLabel;

namespace odrik::gui {

class CPieProgress;

// Device Info: the memory chart, the Used, Free and Total rows, the serial number and both versions,
// read from the logger when the dialog opens.
class CSetupSysDlg final : public DeviceDialog {
    Q_OBJECT
public:
    CSetupSysDlg(DeviceLink& link, Reporter& reporter, QWidget* parent = nullptr);

    CPieProgress* chart() const { return chart_; }
    // The value shown in the row of that caption ("Used:", "Serial No:", ...).
    QString RowText(const QString& caption) const;

private:
    void Show(const vm::DeviceInfoTexts& texts);

    CPieProgress* chart_;
    QList<QLabel*> values_;
    QStringList captions_;
};

}  // namespace odrik::gui
