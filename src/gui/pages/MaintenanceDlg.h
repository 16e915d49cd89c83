#pragma once
#include <QDialog>

#include "viewmodels/pages/MaintenanceModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace odrik::gui {

class DateField;
class TextTableView;

// The maintenance dialog: a vehicle's items with how due each is, a form for a new item (and for
// the day and reading of Done), and the history of the chosen item.
class MaintenanceDlg final : public QDialog {
    Q_OBJECT
public:
    MaintenanceDlg(vm::MaintenanceModel& model, QWidget* parent = nullptr);

    QComboBox* vehicleBox() const { return vehicle_; }
    TextTableView* itemList() const { return items_; }
    TextTableView* historyList() const { return history_; }
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* everyDistanceEdit() const { return everyDistance_; }
    QLineEdit* everyMonthsEdit() const { return everyMonths_; }
    DateField* dateEdit() const { return date_; }
    QLineEdit* odometerEdit() const { return odometer_; }
    QPushButton* newButton() const { return new_; }
    QPushButton* doneButton() const { return done_; }
    QPushButton* deleteButton() const { return delete_; }

private:
    void ShowModel();
    void ShowHistory();
    std::optional<size_t> CurrentRow() const;
    int32_t ChosenDate() const;

    vm::MaintenanceModel& model_;
    QComboBox* vehicle_;
    QLabel* odometerNow_;
    TextTableView* items_;
    QLineEdit* name_;
    QLineEdit* everyDistance_;
    QLineEdit* everyMonths_;
    DateField* date_;
    QLineEdit* odometer_;
    QPushButton* new_;
    QPushButton* done_;
    QPushButton* delete_;
    QLabel* historyCaption_;
    TextTableView* history_;
};

}  // namespace odrik::gui
