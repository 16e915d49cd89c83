#pragma once
#include <QWidget>
#include <vector>

#include "viewmodels/views/TripReportModel.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace odrik::gui {

class PlayerBar;
class TextTableView;

// The trip detail report: the trip's header with its vehicle and driver to correct, the PID values
// of one sample with the player that steps through them, the trip's trouble codes, and Delete,
// Custom PID and the export buttons.
class CTripReportDlg final : public QWidget {
    Q_OBJECT
public:
    explicit CTripReportDlg(ProgramContext& program, QWidget* parent = nullptr);

    void Open(std::vector<TripRecord>& trips, size_t position);
    // Shows that trip of the list (the plot's, when the user comes back from it).
    void ShowTrip(size_t position);

    vm::TripReportModel& model() { return model_; }
    TextTableView* table() const { return table_; }
    QListWidget* troubleList() const { return trouble_; }
    PlayerBar* player() const { return player_; }
    QComboBox* tripBox() const { return tripBox_; }
    QComboBox* vehicleBox() const { return vehicle_; }
    QComboBox* driverBox() const { return driver_; }

    void SaveIdentity();
    void DeleteTrip();
    void CustomPid();

signals:
    // The trip list changed (a trip deleted, one re-identified): its lists must show it again.
    void tripsChanged();
    // The report's Save (false) or Print (true) button.
    void exportRequested(bool print);

protected:
    // Leaving the report (for the plot, or back to the list) stops the player.
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildHeader();
    QWidget* BuildPlayer();
    void ShowHeader();
    void ShowFrame();
    void ShowTrouble();

    ProgramContext& program_;
    vm::TripReportModel model_;
    QComboBox* tripBox_ = nullptr;
    QLabel* tripCount_ = nullptr;
    QComboBox* vehicle_ = nullptr;
    QComboBox* driver_ = nullptr;
    QLabel* vin_ = nullptr;
    QLabel* start_ = nullptr;
    QLabel* end_ = nullptr;
    QLabel* distance_ = nullptr;
    QLabel* avgSpeed_ = nullptr;
    QLabel* maxSpeed_ = nullptr;
    TextTableView* table_ = nullptr;
    QListWidget* trouble_ = nullptr;
    PlayerBar* player_ = nullptr;
};

}  // namespace odrik::gui
