#pragma once
#include <QWidget>

#include "viewmodels/pages/FuelEntryModel.h"

class QLabel;
class QMessageBox;
class QPushButton;

namespace odrik::gui {

class ListPage;

// The Fuel Entry page: the fill-ups of the filters, New, Delete and Save under them, and the fuel
// economy they give against the trips of the same dates.
class FuelEntryPage final : public QWidget {
    Q_OBJECT
public:
    FuelEntryPage(vm::FuelEntryModel& model, QWidget* parent = nullptr);

    ListPage* listPage() const { return listPage_; }
    QLabel* economyLabel() const { return economy_; }
    QPushButton* newButton() const { return new_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* saveButton() const { return save_; }

    void NewEntry();
    void DeleteSelected();
    void Save();
    // Before the window closes: unsaved fill-ups are saved, dropped or kept (the close is cancelled)
    // as the user answers. True when the window may close.
    bool MayClose();
    // The fuel economy line again, in the unit system of the moment.
    void ShowEconomy();

signals:
    // The entry dialog is open (tests reach it through this).
    void entryDialogOpened(QDialog* dialog);
    // The question about unsaved fill-ups is open (tests answer it through this).
    void unsavedQuestionOpened(QMessageBox* question);

private:
    void ShowRows();

    vm::FuelEntryModel& model_;
    ListPage* listPage_;
    QLabel* economy_;
    QPushButton* new_;
    QPushButton* delete_;
    QPushButton* save_;
};

}  // namespace odrik::gui
