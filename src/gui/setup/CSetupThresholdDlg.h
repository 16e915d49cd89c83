#pragma once
#include <QDialog>
#include <array>

#include "viewmodels/setup/SettingDialogs.h"

class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace odrik::gui {

// Set Braking Thresholds and Set Acceleration Thresholds: the hard and the extreme threshold with
// their unit, OK, Default and Cancel. OK closes only once the values are written.
class CSetupThresholdDlg final : public QDialog {
    Q_OBJECT
public:
    CSetupThresholdDlg(AppSettings& settings, vm::ThresholdDialogModel::Kind kind, Reporter& reporter,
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
