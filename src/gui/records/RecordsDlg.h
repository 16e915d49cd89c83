#pragma once
#include <QDialog>
#include <functional>
#include <memory>

#include "viewmodels/records/RecordDialogModel.h"

class QBoxLayout;
class QPushButton;

namespace odrik {
class ProgramContext;
}

namespace odrik::gui {

class TextTableView;

// One of the four record dialogs: the list with a check box per row and in-place editing, New,
// Delete, Save and Cancel. New asks the kind's entry dialog; Save writes and closes; Cancel closes.
class RecordsDlg final : public QDialog {
    Q_OBJECT
public:
    // `askNew` runs the entry dialog over the dialog given and adds its row to the model; false when
    // cancelled.
    RecordsDlg(std::unique_ptr<vm::RecordDialogModel> model, ProgramContext& program,
               std::function<bool(QWidget*)> askNew, QWidget* parent = nullptr);
    ~RecordsDlg() override;

    vm::RecordDialogModel& model() { return *model_; }
    TextTableView* list() const { return list_; }
    QPushButton* button(const QString& caption) const;
    // Adds a button before Save (the vehicle dialog's Manufacturer).
    QPushButton* AddExtraButton(const QString& caption);
    // Runs New (the vehicle dialog opened for a trip's VIN runs it at once).
    void New();
    // Shows the rows again after the model changed them.
    void ShowRows();

private:
    void Delete();
    void Save();

    std::unique_ptr<vm::RecordDialogModel> model_;
    ProgramContext& program_;
    std::function<bool(QWidget*)> askNew_;
    TextTableView* list_;
    QBoxLayout* buttons_;
    int extraButtonAt_ = 1;
};

// The dialogs as the program opens them. Each returns when the dialog has closed; the caller then
// refills the pages' filters.
void RunDeviceRecords(ProgramContext& program, QWidget* parent);
void RunDriverRecords(ProgramContext& program, QWidget* parent);
// With a VIN (a trip to register), New runs at once with the VIN filled in.
void RunVehicleRecords(ProgramContext& program, QWidget* parent, const std::string& vin = {});
void RunBusTypeRecords(ProgramContext& program, QWidget* parent);

// The dialogs themselves, for whoever shows them otherwise (tests, screenshots).
std::unique_ptr<RecordsDlg> MakeDeviceRecords(ProgramContext& program, QWidget* parent);
std::unique_ptr<RecordsDlg> MakeDriverRecords(ProgramContext& program, QWidget* parent);
// The vehicle dialog has a Manufacturer button that opens the bus types; `vin` fills its first New.
std::unique_ptr<RecordsDlg> MakeVehicleRecords(ProgramContext& program, QWidget* parent, const std::string& vin = {});
std::unique_ptr<RecordsDlg> MakeBusTypeRecords(ProgramContext& program, QWidget* parent);

}  // namespace odrik::gui
