#pragma once
#include <QDialog>
#include <QList>

#include "core/database/Records.h"
#include "viewmodels/app/ChoiceLists.h"

class QComboBox;
class QFormLayout;
class QLineEdit;

namespace odrik::gui {

// A small entry form with OK and Cancel: text fields (no longer than the record keeps) and choice
// lists, each with its caption. OK takes whatever was typed, empty fields included.
class RecordEntryDlg : public QDialog {
    Q_OBJECT
public:
    RecordEntryDlg(const QString& title, QWidget* parent);

    void AddText(const QString& caption, const QString& initial = {}, int maxLength = 0);
    // The entries of `choices`, each with its value, the chosen one chosen.
    void AddChoice(const QString& caption, const vm::ChoiceBox& choices);

    // Field `index` in the order added.
    QString Text(int index) const;
    int ChoiceValue(int index) const;

private:
    QFormLayout* form_;
    QList<QWidget*> fields_;
};

// The new vehicle entry ("Vehicle": VIN, Name, Manufacturer) and the new driver entry ("Driver":
// Driver, Name). They delete themselves when closed.
RecordEntryDlg* NewVehicleEntry(const QString& vin, const BusTypeList& busTypes, QWidget* parent);
RecordEntryDlg* NewDriverEntry(QWidget* parent);

}  // namespace odrik::gui
