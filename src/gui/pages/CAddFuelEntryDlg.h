#pragma once
#include <QDialog>

#include "viewmodels/pages/FuelEntryModel.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace odrik::gui {

// The entry dialog of the Fuel Entry page: date, vehicle, amount and bill with their unit texts. OK
// closes it only when the amount and the bill are numbers; the page then has a new, unsaved row.
class CAddFuelEntryDlg final : public QDialog {
    Q_OBJECT
public:
    CAddFuelEntryDlg(vm::FuelEntryModel& model, QWidget* parent = nullptr);

    QDateEdit* dateEdit() const { return date_; }
    QComboBox* vehicleBox() const { return vehicle_; }
    QLineEdit* amountEdit() const { return amount_; }
    QLineEdit* amountUnitEdit() const { return amountUnit_; }
    QLineEdit* billEdit() const { return bill_; }
    QLineEdit* billUnitEdit() const { return billUnit_; }
    QLabel* hint() const { return hint_; }

    void accept() override;

private:
    vm::FuelEntryModel& model_;
    vm::FuelEntryForm form_;
    QDateEdit* date_;
    QComboBox* vehicle_;
    QLineEdit* amount_;
    QLineEdit* amountUnit_;
    QLineEdit* bill_;
    QLineEdit* billUnit_;
    QLabel* hint_;
};

}  // namespace odrik::gui
