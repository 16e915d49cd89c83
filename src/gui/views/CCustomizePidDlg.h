#pragma once
#include <QDialog>
#include <cstdint>
#include <vector>

#include "viewmodels/views/CustomPidModel.h"

namespace odrik::gui {

class TextTableView;

// "Customize PID": ticks for the trip's catalogue PIDs that the report lists. Result() is the
// filter OK gives (none ticked: every PID).
class CCustomizePidDlg final : public QDialog {
    Q_OBJECT
public:
    CCustomizePidDlg(const PidCatalogue& catalogue, int metric, const std::vector<uint8_t>& pidList,
                     const std::vector<uint8_t>& filter, QWidget* parent = nullptr);

    std::vector<uint8_t> Result() const { return model_.Result(); }
    vm::CustomPidModel& model() { return model_; }
    TextTableView* list() const { return list_; }

private:
    vm::CustomPidModel model_;
    TextTableView* list_;
};

}  // namespace odrik::gui
