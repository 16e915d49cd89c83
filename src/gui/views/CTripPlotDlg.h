#pragma once
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "core/trip/TripRecord.h"
#include "viewmodels/views/TripPlotModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

namespace odrik {
class ProgramContext;
}

namespace odrik::gui {

class CGraph;
class PlayerBar;

// The "Plot" view of the trip detail page: up to four PIDs of the trip charted over its time, the
// player, the trip's trouble codes, and the trip's navigation, deletion and export.
class CTripPlotDlg final : public QWidget {
    Q_OBJECT
public:
    explicit CTripPlotDlg(ProgramContext& program, QWidget* parent = nullptr);

    void Open(std::vector<TripRecord>& trips, std::optional<size_t> position);
    void ShowTrip(size_t index);

    vm::TripPlotModel& model() { return model_; }
    CGraph* graph() const { return graph_; }
    PlayerBar* player() const { return player_; }

signals:
    // The chart's picture is in model().PicturePath(); the export writes or prints it.
    void saveRequested();
    void printRequested();
    // After Print: the trip log shows its list again.
    void back();
    // The trip was deleted from the database and from the shared list.
    void tripDeleted();

private:
    void Refresh();
    bool WritePicture();

    vm::TripPlotModel model_;
    CGraph* graph_;
    QComboBox* tripBox_;
    QLabel* tripCount_;
    std::array<QComboBox*, vm::kPlotSlotCount> pidBoxes_{};
    QListWidget* troubleList_;
    PlayerBar* player_;
    QCheckBox* merge_;
};

}  // namespace odrik::gui
