#pragma once
#include <QDialog>

#include "viewmodels/setup/SettingDialogs.h"

class QAbstractButton;

namespace odrik::gui {

// Units: "Metric" or "Imperial", Save and Cancel. Closing takes the choice either way; when it cannot be
// written, Save leaves the dialog open, Cancel closes it with nothing stored.
class CUnitsDlg final : public QDialog {
    Q_OBJECT
public:
    CUnitsDlg(AppSettings& settings, Reporter& reporter, QWidget* parent = nullptr);

    QAbstractButton* metricChoice() const { return metric_; }
    QAbstractButton* siChoice() const { return si_; }
    void done(int result) override;

private:
    void ShowChoice();

    vm::UnitsDialogModel model_;
    Reporter& reporter_;
    QAbstractButton* metric_;
    QAbstractButton* si_;
};

}  // namespace odrik::gui
