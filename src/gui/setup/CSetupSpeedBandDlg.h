#pragma once
#include <QDialog>
#include <array>

#include "viewmodels/setup/SettingDialogs.h"

class QLineEdit;
class QPushButton;

namespace odrik::gui {

// Set Speed Bands: From and To of the three bands and Over the Top, OK, Default and Cancel.
class CSetupSpeedBandDlg final : public QDialog {
    Q_OBJECT
public:
    CSetupSpeedBandDlg(AppSettings& settings, Reporter& reporter, QWidget* parent = nullptr);

    QLineEdit* toField(int band) const { return to_[static_cast<size_t>(band)]; }
    QLineEdit* fromField(int row) const { return from_[static_cast<size_t>(row)]; }
    QPushButton* defaultButton() const { return default_; }

private:
    void Ok();
    void ShowFields();

    vm::SpeedBandDialogModel model_;
    Reporter& reporter_;
    std::array<QLineEdit*, vm::SpeedBandDialogModel::kBands> to_{};
    std::array<QLineEdit*, vm::SpeedBandDialogModel::kBands + 1> from_{};
    QPushButton* default_;
};

}  // namespace odrik::gui
