// The car's upkeep in the window, read as assistive technology reads it: the Home page's line of
// maintenance due, the maintenance dialog it opens, and the Diagnostic page's History tab.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "TabOrderSupport.h"
#include "core/database/Maintenance.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/TripStorage.h"
#include "gui/app/COdrikDlg.h"
#include "gui/app/ProgramStyle.h"
#include "gui/pages/CDiagnosticInfoDlg.h"
#include "gui/pages/CodeHistoryView.h"
#include "gui/pages/DiagnosticPage.h"
#include "gui/pages/MaintenanceDlg.h"
#include "gui/pages/MaintenanceLine.h"
#include "gui/widgets/TextTableView.h"
#include "support/TestProgram.h"

using namespace odrik;

namespace {

// Covers the two days the tests store trips on.
const vm::DateRange kTripDays{20240301, 20240302};

// The cell as assistive technology reads it.
QString Cell(QWidget* list, int row, int column) {
    // Returns a marker string instead of failing, so QCOMPARE prints what was found.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    if (table == nullptr || table->tableInterface() == nullptr) return QStringLiteral("(no table)");
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)");
}

// After a change: the list's own model (the accessibility tree of a test keeps the cells it read
// before, where a running screen reader is told of the change).
QString Shown(gui::TextTableView* list, int row, int column) {
    // Reads the model directly, since the test's accessibility tree still holds the cells it read
    // earlier.
    return list->model()->index(row, column).data().toString();
}

// Returns -1 when the widget offers no table interface.
int Rows(QWidget* list) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    return table && table->tableInterface() ? table->tableInterface()->rowCount() : -1;
}

// The vehicle goes into the database, which must return id 1, and into the context's vehicle list,
// with the same fields.
void AddVan(test::TestProgram& program) {
    QCOMPARE(InsertVehicle(program.context.database(), 1, "VIN1", "Van", 0), 1);
    program.context.vehicles().push_back({1, "VIN1", "Van", 0});
}

}  // namespace

class UpkeepWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gui::ApplyProgramStyle(); }

    void theHomeLineTellsWhatIsDueAndItsDialogKeepsTheItems() {
        test::TestProgram program;
        program.Start();
        AddVan(program);
        // 1000 km on the last day of February, then two trips of 10 km.
        program.StoreTrip(20240301, 3600, "Van", "VIN1");
        program.StoreTrip(20240302, 3600, "Van", "VIN1");
        CTripDatabase& db = program.context.database();
        QVERIFY(SetOdometerReading(db, 1, {20240229, 1000}));
        // Oil is every 25 km, last done at 1000 km: 20 of 25 km is 80%. Tyres are every 22 km from
        // 1000 km: 20 of 22 is 91%, leaving 2 km until they fall due at 1022 km. Brake fluid is
        // every 24 months from 2020-01-01, so it was due on 2022-01-01.
        QVERIFY(AddMaintenanceItem(db, {0, 1, "Oil change", 25, 0, 20240201, 1000}) > 0);  // 80%: not due
        QVERIFY(AddMaintenanceItem(db, {0, 1, "Brake fluid", 0, 24, 20200101, 0}) > 0);
        QVERIFY(AddMaintenanceItem(db, {0, 1, "Tyres", 22, 0, 20240201, 1000}) > 0);  // 91%: due soon

        gui::COdrikDlg window(program.context, kTripDays);
        window.show();
        gui::MaintenanceLine* line = window.maintenanceLine();
        // The line names only what is overdue or due soon; the oil change is left out.
        QCOMPARE(test::AccessibleName(line),
                 QStringLiteral("Van: Brake fluid overdue since 2022-01-01; Tyres due in 2 km"));

        bool checked = false;
        // The single-shot runs once line->click() has opened the modal dialog, which it finds as
        // the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<gui::MaintenanceDlg*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The guard accepts the dialog even when a QCOMPARE returns early, so click() does
            // return.
            const auto closeAtEnd = qScopeGuard([dialog] { dialog->accept(); });
            // The date field's own editor (its focus proxy) has no name of its own.
            QStringList order = test::TabOrder(*dialog);
            // Drops the unnamed editor, leaving the named controls in tab order.
            order.removeAll(QString());
            // A choice reads as its value, labelled by its caption.
            QCOMPARE(order, (QStringList{"Van", "Maintenance", "Name", "Every (km)", "Every (months)", "Last done on",
                                         "Odometer", "New", "Done", "Delete", "History", "OK"}));
            QCOMPARE(test::LabelledBy(dialog->vehicleBox()), QStringList{"Vehicle"});
            QWidget* items = dialog->itemList();
            QCOMPARE(Rows(items), 3);
            QCOMPARE(Cell(items, 0, vm::MaintenanceModel::kStateColumn), QStringLiteral("OK"));
            QCOMPARE(Cell(items, 1, vm::MaintenanceModel::kNextDueColumn), QStringLiteral("2022-01-01"));
            QCOMPARE(Cell(items, 1, vm::MaintenanceModel::kStateColumn), QStringLiteral("Overdue"));
            QCOMPARE(Cell(items, 2, vm::MaintenanceModel::kNextDueColumn), QStringLiteral("1022 km"));
            QCOMPARE(Cell(items, 2, vm::MaintenanceModel::kStateColumn), QStringLiteral("Due soon"));
            // 1000 km plus the two 10 km trips gives 1020.
            QCOMPARE(dialog->odometerEdit()->text(), QStringLiteral("1020"));

            // New: a name and an interval.
            dialog->nameEdit()->setText(QStringLiteral("Wash"));
            dialog->everyMonthsEdit()->setText(QStringLiteral("1"));
            // The new item becomes the fourth row.
            dialog->newButton()->click();
            QCOMPARE(dialog->itemList()->model()->rowCount(), 4);
            QCOMPARE(Shown(dialog->itemList(), 3, vm::MaintenanceModel::kNameColumn), QStringLiteral("Wash"));
            // Done: the tyres at 1021 km; the history holds it above the first doing.
            dialog->itemList()->selectRow(2);
            dialog->odometerEdit()->setText(QStringLiteral("1021"));
            dialog->doneButton()->click();
            QCOMPARE(Shown(dialog->itemList(), 2, vm::MaintenanceModel::kStateColumn), QStringLiteral("OK"));
            QCOMPARE(Shown(dialog->itemList(), 2, vm::MaintenanceModel::kAtColumn), QStringLiteral("1021 km"));
            QCOMPARE(dialog->historyList()->model()->rowCount(), 2);
            QCOMPARE(Shown(dialog->historyList(), 0, 1), QStringLiteral("1021 km"));
            QCOMPARE(Shown(dialog->historyList(), 1, 1), QStringLiteral("1000 km"));
            // Delete asks first.
            program.reporter.confirmAnswer = false;
            dialog->itemList()->selectRow(0);
            dialog->deleteButton()->click();
            QCOMPARE(dialog->itemList()->model()->rowCount(), 4);
            program.reporter.confirmAnswer = true;
            dialog->deleteButton()->click();
            QCOMPARE(dialog->itemList()->model()->rowCount(), 3);
            QCOMPARE(program.reporter.questions.size(), size_t{2});
            checked = true;
        });
        // Returns only after the dialog closes; checked is set only if every check in the lambda
        // passed.
        line->click();
        QVERIFY(checked);
        // The line says what is due now.
        QCOMPARE(test::AccessibleName(line), QStringLiteral("Van: Brake fluid overdue since 2022-01-01"));
        QVERIFY(program.reporter.messages.empty());
    }

    void theHistoryTabListsTheCodesAndOpensTheTripFirstSeen() {
        test::TestProgram program;
        program.Start();
        AddVan(program);
        // Stores one trip on the given day carrying a single trouble-code frame with the given
        // stored and pending strings.
        const auto store = [&](int32_t day, const char* stored, const char* pending) {
            TripRecord trip;
            trip.DateF = trip.DateE = day;
            trip.TimeF = 3600;
            trip.TimeE = 4200;
            trip.Vehicle = "Van";
            trip.vin = "VIN1";
            trip.dtcFrames = {{day, 3700, stored, pending}};
            QVERIFY(StoreTrip(program.context.database(), trip));
        };
        store(20240301, "01 43 ", "01 71 ");
        // The second day repeats the stored code and carries no pending code.
        store(20240302, "01 43 ", "");

        gui::COdrikDlg window(program.context, kTripDays);
        window.ShowPage(gui::COdrikDlg::DiagnosticPage);
        window.show();
        gui::DiagnosticPage* page = window.diagnosticPage();
        page->ShowHistory();
        gui::CodeHistoryView* history = page->history();
        QCOMPARE(page->tabs()->currentWidget(), history);
        // A choice reads as its value, labelled by its caption.
        QCOMPARE(test::AccessibleName(history->vehicleBox()), QStringLiteral("Van"));
        QCOMPARE(test::LabelledBy(history->vehicleBox()), QStringList{"Vehicle"});
        QWidget* list = history->list();
        QCOMPARE(test::AccessibleName(list), QStringLiteral("Trouble-code history"));
        QCOMPARE(Rows(list), 2);
        // The first row was first seen on the first trip and last seen on the second, twice in
        // all; column 1 is taken from the table itself.
        const QStringList first = {"P0143", Cell(list, 0, 1), "Stored", "2024-03-01 01:00:00", "2024-03-02 01:00:00",
                                   "2",     "Active"};
        for (int column = 0; column < first.size(); ++column) QCOMPARE(Cell(list, 0, column), first[column]);
        QCOMPARE(Cell(list, 1, vm::CodeHistoryModel::kCodeColumn), QStringLiteral("P0171"));
        QCOMPARE(Cell(list, 1, vm::CodeHistoryModel::kTypeColumn), QStringLiteral("Pending"));
        // The pending code is absent from the later trip and reads as Cleared.
        QCOMPARE(Cell(list, 1, vm::CodeHistoryModel::kStateColumn), QStringLiteral("Cleared"));

        // Enter on a code opens the trouble codes of the trip it was first seen in.
        bool opened = false;
        // The single-shot on the dialog runs once its own event loop is going; it then checks the
        // dialog and accepts it, so the keyClick returns.
        connect(page, &gui::DiagnosticPage::detailOpened, this, [&](QDialog* dialog) {
            QTimer::singleShot(0, dialog, [&, dialog] {
                auto* detail = static_cast<gui::CDiagnosticInfoDlg*>(dialog);
                QCOMPARE(detail->tabs()->currentIndex(), int{vm::DiagnosticDetailModel::kTroubleTab});
                QCOMPARE(detail->list(vm::DiagnosticDetailModel::kTroubleTab)->model()->rowCount(), 2);
                opened = true;
                dialog->accept();
            });
        });
        history->list()->setFocus();
        history->list()->selectRow(1);
        // Row 1's code was first seen on the first trip, so that trip's detail opens on its
        // trouble-code tab with two rows.
        QTest::keyClick(history->list(), Qt::Key_Return);
        QVERIFY(opened);
        QVERIFY(program.reporter.messages.empty());
    }
};

QTEST_MAIN(UpkeepWindowTest)
#include "UpkeepWindowTest.moc"
