#pragma once
#include <QDialog>
#include <array>

#include "viewmodels/download/IdentificationModel.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace odrik {
class Reporter;
}

namespace odrik::gui {

// "Identify Vehicle/ Driver": gives each trip of a run a vehicle and a driver, one trip after the
// other (Apply) or all at once (Apply to All); New adds a vehicle or a driver on the spot. OK
// closes, leaving the trips not yet applied as they were.
class CGetTripEndDlg : public QDialog {
    Q_OBJECT
public:
    // `reporter` asks before Apply to All names several cars alike.
    CGetTripEndDlg(std::vector<TripRecord>& records, IdentificationLists lists, const BusTypeList& busTypes,
                   Reporter& reporter, QWidget* parent = nullptr);

    vm::IdentificationModel& model() { return model_; }

private:
    void BuildControls();
    void ShowTrip();
    void FillChoices(QComboBox* box, const std::vector<std::string>& choices, std::optional<size_t> selection);
    void ApplyClicked();
    void ApplyToAllClicked();
    void NewVehicleClicked();
    void NewDriverClicked();

    vm::IdentificationModel model_;
    const BusTypeList& busTypes_;
    Reporter& reporter_;
    std::array<QLabel*, 5> lines_{};
    QComboBox* vehicleBox_ = nullptr;
    QComboBox* driverBox_ = nullptr;
    QPushButton* newVehicleButton_ = nullptr;
    QPushButton* newDriverButton_ = nullptr;
};

}  // namespace odrik::gui
