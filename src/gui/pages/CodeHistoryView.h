#pragma once
#include <QWidget>

#include "viewmodels/pages/CodeHistoryModel.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace odrik::gui {

class TextTableView;

// The Diagnostic page's History view: the trouble codes of the chosen vehicle's trips, when each
// was first and last seen and whether the latest trip still carries it. A double click (or Enter)
// on a code asks for the trip it was first seen in.
class CodeHistoryView final : public QWidget {
    Q_OBJECT
public:
    explicit CodeHistoryView(vm::CodeHistoryModel& model, QWidget* parent = nullptr);

    QComboBox* vehicleBox() const { return vehicle_; }
    TextTableView* list() const { return list_; }
    QLabel* emptyText() const { return empty_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* saveButton() const { return save_; }

    // The vehicles anew, then the chosen one's codes.
    void Refresh();

signals:
    void firstTripRequested(size_t row);
    void printRequested();
    void saveRequested();

private:
    void ShowRows();

    vm::CodeHistoryModel& model_;
    QComboBox* vehicle_;
    QPushButton* print_;
    QPushButton* save_;
    QLabel* empty_;
    TextTableView* list_;
};

}  // namespace odrik::gui
