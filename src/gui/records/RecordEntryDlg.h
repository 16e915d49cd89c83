#pragma once
#include <QDialog>
#include <QList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "viewmodels/records/RecordDialogModel.h"

class QFormLayout;
class QPushButton;

namespace odrik::gui {

// A small entry form with OK and Cancel: text fields, whole-number fields and choice lists, each with
// its caption. OK takes whatever was typed, empty fields included.
class RecordEntryDlg final : public QDialog {
    Q_OBJECT
public:
    RecordEntryDlg(const QString& title, QWidget* parent);

    void AddText(const QString& caption, const QString& initial = {}, int maxLength = 0);
    void AddNumber(const QString& caption);
    // Each choice carries a value; the first is chosen.
    void AddChoice(const QString& caption, const std::vector<std::pair<QString, int>>& choices);

    // Field `index` in the order added.
    QWidget* Field(int index) const { return fields_[index]; }
    std::string Text(int index) const;
    int Number(int index) const;
    int ChoiceValue(int index) const;

private:
    void AddField(const QString& caption, QWidget* field);

    QFormLayout* form_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QList<QWidget*> fields_;
};

struct KeyAndName {
    std::string key;
    std::string name;
};
struct VehicleEntry {
    std::string vin;
    std::string name;
    int32_t busType = 0;
};
struct BusTypeEntry {
    int32_t id = 0;
    std::string name;
};

// The four entry dialogs of the record dialogs ("Device", "Driver", "Vehicle", "Bus Type"), shown
// modally; nothing when cancelled.
std::optional<KeyAndName> AskNewDevice(QWidget* parent);
std::optional<KeyAndName> AskNewDriver(QWidget* parent);
std::optional<VehicleEntry> AskNewVehicle(const std::string& vin, const BusTypeList& busTypes, QWidget* parent);
std::optional<BusTypeEntry> AskNewBusType(QWidget* parent);

// The new driver and new vehicle entries for open(): they delete themselves when closed, so a
// dialog that opens them runs no nested event loop.
RecordEntryDlg* NewDriverEntry(QWidget* parent);
// A new driver by name alone (naming downloaded trips); the driver ID is then found from the name.
RecordEntryDlg* NewDriverNameEntry(QWidget* parent);
RecordEntryDlg* NewVehicleEntry(const std::string& vin, const BusTypeList& busTypes, QWidget* parent);

}  // namespace odrik::gui
