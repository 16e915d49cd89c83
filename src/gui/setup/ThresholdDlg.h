#pragma once
#include <QDialog>
#include <array>

#include "viewmodels/setup/SettingDialogs.h"

class QLineEdit;
class QPushButton;

namespace odrik::gui {

// Set Braking Thresholds and Set Acceleration Thresholds: the hard and the extreme threshold with
// their unit, OK, Default and Cancel. OK closes only once the values are written.
class ThresholdDlg final : public QDialog {
    Q_OBJECT
public:
    ThresholdDlg(AppSettings& settings, vm::ThresholdDialogModel::Kind kind, Reporter& reporter,
                 QWidget* parent = nullptr);

    QLineEdit* field(int index) const { return fields_[static_cast<size_t>(index)]; }
    QPushButton* defaultButton() const { return default_; }

private:
    void Ok();

    vm::ThresholdDialogModel model_;
    Reporter& reporter_;
    std::array<QLineEdit*, 2> fields_{};
    QPushButton* default_;
};

}  // namespace odrik::gui
