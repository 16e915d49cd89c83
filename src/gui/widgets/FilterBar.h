#pragma once
#include <QWidget>

#include "viewmodels/app/FilterBar.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace odrik::gui {

// The filters above a page's list, in reading order: From, To, the page's Vehicle, Driver and Device
// boxes, Search and Print. Each control is named by its caption for assistive technology.
class FilterBar final : public QWidget {
    Q_OBJECT
public:
    FilterBar(vm::FilterBarModel& model, QWidget* parent = nullptr);

    // Shows the model's dates, entries and texts.
    void ShowModel();
    // Shows the model's dates only (the other boxes keep what the user typed).
    void ShowDates();
    // Hands the user's dates and box texts to the model.
    void StoreIntoModel();
    // The dates the pickers show now (a report's date range).
    vm::DateRange Dates() const;

    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }
    QComboBox* vehicleBox() const { return vehicle_; }
    QComboBox* driverBox() const { return driver_; }
    QComboBox* deviceBox() const { return device_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* printButton() const { return print_; }

    // A choice of the page's own, after the filter boxes and before Search, in reading and Tab order.
    QComboBox* AddChoice(const QString& caption, const QStringList& entries);

signals:
    // The model holds what the user chose.
    void searchRequested();
    void printRequested();

private:
    // A caption and its field, kept together on one line of the bar; the pair.
    QWidget* AddField(const QString& caption, QWidget* field);
    QDateEdit* AddDate(const QString& caption);
    QComboBox* AddBox(const QString& caption, bool shown);

    vm::FilterBarModel& model_;
    QDateEdit* from_;
    QDateEdit* to_;
    QComboBox* vehicle_;
    QComboBox* driver_;
    QComboBox* device_;
    QPushButton* search_;
    QPushButton* print_;
};

}  // namespace odrik::gui
