/*
 * Checks the main window's pages against a test::TestProgram that starts a home, stores trips and
 * records the reporter's messages and questions. Each test stores its trips first, then builds a
 * COdrikDlg on a date range, because a window that was never shown already holds its rows. It then
 * drives the toolbar, filter bars, lists and detail view with simulated mouse and key events.
 * Finally it checks row counts, picker dates, the hint for an empty list, Tab order and the names
 * given to assistive technology.
 */
#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "core/database/RecordMaintenance.h"
#include "gui/app/COdrikDlg.h"
#include "gui/pages/FuelEntryPage.h"
#include "gui/pages/TripLogPage.h"
#include "gui/views/CTripInfoDlg.h"
#include "gui/views/CTripReportDlg.h"
#include "gui/widgets/FilterBar.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/TextTableView.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestProgram.h"

using namespace odrik;

namespace {

// Dates are yyyymmdd integers: the pages show 20240305 as 2024-03-05. A range of one day has equal
// ends.
constexpr int32_t kTripDay = 20240305;
constexpr vm::DateRange kTripDays = {kTripDay, kTripDay};

// Lists the text of each item in order, so a whole box can be compared at once; text typed into an
// editable box is not an item and is left out.
QStringList Entries(const QComboBox* box) {
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
    return entries;
}

// The Home page's filter bar and the Trip Log's, the two bars whose vehicle lists are checked
// after a refill.
QList<gui::FilterBar*> FilterBars(gui::COdrikDlg& window) {
    return {window.homePage()->filterBar(), window.tripLogPage()->listPage()->filterBar()};
}

// Two trips of kTripDay, the window open on the Trip Log.
struct TripLogWindow {
    // Start comes before the trips are stored, and the window is made only after both trips exist,
    // so it opens with them. ShowPage comes before show, so the Trip Log is the first page shown.
    TripLogWindow() {
        program.Start();
        program.StoreTrip(kTripDay, 3600, "Van", "VIN1");
        program.StoreTrip(kTripDay, 7200, "Van", "VIN1");
        shown = std::make_unique<gui::COdrikDlg>(program.context, kTripDays);
        shown->ShowPage(gui::COdrikDlg::TripLogPage);
        shown->show();
    }
    // Declared before `shown`, so the members are destroyed in reverse order and the window goes
    // before the program it was built on.
    test::TestProgram program;
    std::unique_ptr<gui::COdrikDlg> shown;  // made once the trips are stored
};

}  // namespace

class PagesTest : public QObject {
    Q_OBJECT
private slots:
    // The second argument of StoreTrip is the start in seconds after midnight: row 1 was stored
    // with 7200 and shows 02:00:00. Nothing is shown, so the rows come from building the window.
    void pagesOpenOnTheirDatesWithTheirRows() {
        test::TestProgram program;
        program.Start();
        program.StoreTrip(kTripDay, 3600, "Van", "VIN1");
        program.StoreTrip(kTripDay, 7200, "Van", "");
        gui::COdrikDlg window(program.context, kTripDays);
        gui::TextTableView* trips = window.tripLogPage()->listPage()->list();
        // Home lists the trip without a VIN as well, so both counts are 2.
        QCOMPARE(trips->model()->rowCount(), 2);
        QCOMPARE(trips->model()->data(trips->model()->index(1, vm::TripLogModel::kStartColumn)).toString(),
                 QStringLiteral("2024-03-05 02:00:00"));
        QCOMPARE(window.homePage()->list()->model()->rowCount(), 2);  // with and without a VIN

        // A program opened on another day shows nothing, and its pickers show that day.
        gui::COdrikDlg later(program.context, {20240306, 20240306});
        // The window opened on 2024-03-06 shares the database but holds no trip of its day.
        QCOMPARE(later.homePage()->list()->model()->rowCount(), 0);
        QCOMPARE(later.homePage()->filterBar()->fromEdit()->date(), QDate(2024, 3, 6));
        QCOMPARE(later.homePage()->filterBar()->toEdit()->date(), QDate(2024, 3, 6));
    }

    // A home that cannot be written (an archived copy, a read-only mount) opens with its trips; a
    // change says that the database is read-only.
    void readOnlyHomeShowsItsTrips() {
        // The stored trip must exist before the folder becomes read-only, since nothing can be
        // written afterwards.
        test::TestProgram program;
        program.Start();
        program.StoreTrip(kTripDay, 3600, "Van", "VIN1");
        CTripDatabase& database = program.context.database();
        // Closed before the folder's rights change, so the reopen below goes through the read-only
        // path.
        database.Close();
        test::ReadOnlyFolder readOnly(program.dir.path());
        // Skips rather than fails when this system cannot make the folder read-only.
        if (!readOnly.Ok()) QSKIP("no folder can be made read-only here");
        QVERIFY(database.OpenTripDatabase(program.context.home().TripDatabasePath()));
        QVERIFY(database.IsReadOnly());
        gui::COdrikDlg window(program.context, kTripDays);
        window.ShowPage(gui::COdrikDlg::TripLogPage);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.tripLogPage()->listPage()->list()->model()->rowCount(), 1);
        QCOMPARE(window.homePage()->list()->model()->rowCount(), 1);
        // Opening a read-only database reports nothing; only the attempted change below does.
        QVERIFY(program.reporter.messages.empty());
        // InsertVehicle returns 0 on the read-only database and produces exactly one message.
        QCOMPARE(InsertVehicle(database, 4, "VIN4", "Truck", 0), 0);
        QCOMPARE(program.reporter.messages.size(), size_t{1});
        QVERIFY(program.reporter.messages[0].text.starts_with("The trip database is read-only"));
        // Closed while `readOnly` and `program` still exist; locals are destroyed in reverse
        // order, so `readOnly` goes before `program`.
        database.Close();
    }

    // Two vehicles with one trip each, so a search for one of them leaves exactly one row.
    void switchingPagesKeepsTheTripLogFiltersAndRows() {
        test::TestProgram program;
        program.Start();
        // The context's vehicle list fills the vehicle boxes; index 0 is "All", so index 1 is
        // "Van".
        program.context.vehicles() = {{1, "VIN1", "Van", 0}, {2, "", "Car", 0}};
        program.StoreTrip(kTripDay, 3600, "Van", "VIN1");
        program.StoreTrip(kTripDay, 7200, "Car", "VIN2");
        gui::COdrikDlg window(program.context, kTripDays);
        window.show();
        gui::FilterBar* filters = window.tripLogPage()->listPage()->filterBar();
        // Toolbar item 1 opens the Trip Log and item 0 opens Home, as the checks after each click
        // show.
        QTest::mouseClick(window.toolbarItems()[1], Qt::LeftButton);
        filters->vehicleBox()->setCurrentIndex(1);  // "Van"
        QTest::mouseClick(filters->searchButton(), Qt::LeftButton);
        QCOMPARE(window.tripLogPage()->listPage()->list()->model()->rowCount(), 1);
        QTest::mouseClick(window.toolbarItems()[0], Qt::LeftButton);
        QCOMPARE(window.currentPage(), gui::COdrikDlg::HomePage);
        // Either test holds when the page is hidden itself or only through its parent stack.
        QVERIFY(window.tripLogPage()->isHidden() || !window.tripLogPage()->isVisible());
        QTest::mouseClick(window.toolbarItems()[1], Qt::LeftButton);
        // Coming back keeps both the chosen vehicle and the filtered rows, so switching pages does
        // not rebuild the Trip Log.
        QCOMPARE(filters->vehicleBox()->currentText(), QStringLiteral("Van"));
        QCOMPARE(window.tripLogPage()->listPage()->list()->model()->rowCount(), 1);
        QCOMPARE(window.page(gui::COdrikDlg::TripLogPage), static_cast<QWidget*>(window.tripLogPage()));
    }

    // With no trip stored at all, the hint says so and offers no button, since there is no latest
    // trip to jump to.
    void anEmptyListSaysWhyAndItsButtonShowsTheLatestTripsOnEveryPage() {
        test::TestProgram program;
        program.Start();
        gui::COdrikDlg empty(program.context, {20240306, 20240306});
        QVERIFY(empty.homePage()->emptyHint()->text().startsWith("No trips are stored yet."));
        QVERIFY(empty.homePage()->latestButton()->isHidden());

        program.StoreTrip(kTripDay, 3600, "Van", "VIN1");
        // One trip on 2024-03-05, window opened on 2026-12-16: no rows, and the hint names both
        // the range and the latest trip's day.
        gui::COdrikDlg window(program.context, {20261216, 20261216});
        window.show();
        gui::ListPage* home = window.homePage();
        QCOMPARE(home->list()->model()->rowCount(), 0);
        QCOMPARE(home->emptyHint()->text(),
                 QStringLiteral("No trips from 2026-12-16 to 2026-12-16. The latest trip is from 2024-03-05."));
        QVERIFY(home->latestButton()->isVisible());
        QTest::mouseClick(home->latestButton(), Qt::LeftButton);
        QCOMPARE(home->list()->model()->rowCount(), 1);
        // The hint's container is hidden once the list has rows.
        QVERIFY(home->emptyHint()->parentWidget()->isHidden());
        gui::ListPage* tripLog = window.tripLogPage()->listPage();
        QTest::mouseClick(window.toolbarItems()[1], Qt::LeftButton);
        QCOMPARE(tripLog->list()->model()->rowCount(), 1);  // the other pages moved along
        // The button moved every page to a seven-day range ending on the latest trip: 2024-02-28
        // to 2024-03-05, where 2024 is a leap year, so the range spans the 28th, the 29th and five
        // March days.
        QCOMPARE(tripLog->filterBar()->fromEdit()->date(), QDate(2024, 2, 28));
        QCOMPARE(tripLog->filterBar()->toEdit()->date(), QDate(2024, 3, 5));
    }

    // An empty range opens on today; a searched range is shared by the pages and remembered for
    // the next window while it still holds trips.
    void searchedDatesReachTheOtherPagesAndTheNextStartWhileTheyHoldTrips() {
        test::TestProgram program;
        program.Start();
        program.StoreTrip(kTripDay, 3600, "Van", "VIN1");
        {
            // The block ends this window before `next` is made.
            gui::COdrikDlg window(program.context, {});
            window.show();
            QCOMPARE(window.homePage()->filterBar()->fromEdit()->date(), QDate::currentDate());
            QTest::mouseClick(window.toolbarItems()[1], Qt::LeftButton);
            gui::FilterBar* filters = window.tripLogPage()->listPage()->filterBar();
            filters->fromEdit()->setDate(QDate(2024, 3, 1));
            filters->toEdit()->setDate(QDate(2024, 3, 31));
            QTest::mouseClick(filters->searchButton(), Qt::LeftButton);
            // A search on the Trip Log moves the Home page's pickers too.
            QCOMPARE(window.homePage()->filterBar()->fromEdit()->date(), QDate(2024, 3, 1));
            // The hidden Home page reads the shared dates' trips when it is shown, not with each search.
            QCOMPARE(window.homePage()->list()->model()->rowCount(), 0);
            QTest::mouseClick(window.toolbarItems()[0], Qt::LeftButton);
            QCOMPARE(window.homePage()->list()->model()->rowCount(), 1);
        }
        // With no range given, the next window opens on the remembered range, which still holds
        // the trip.
        gui::COdrikDlg next(program.context, {});
        QCOMPARE(next.homePage()->filterBar()->toEdit()->date(), QDate(2024, 3, 31));
        QCOMPARE(next.homePage()->list()->model()->rowCount(), 1);
        // Once the remembered range holds no trip any more, the pages open on today again.
        QCOMPARE(program.context.database().ExecuteStatement("DELETE FROM TripLog"), 1);
        gui::COdrikDlg emptied(program.context, {});
        QCOMPARE(emptied.homePage()->filterBar()->toEdit()->date(), QDate::currentDate());
    }

    // Ctrl+A selects the whole field, so the typed text replaces every section. Each typed date
    // differs from the window's 2026-12-16, and "2025-1-9" shows that single-digit months and days
    // are accepted.
    void aDateTypedOverTheWholeFieldIsTakenAsTyped() {
        test::TestProgram program;
        program.Start();
        gui::COdrikDlg window(program.context, {20261216, 20261216});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDateEdit* from = window.homePage()->filterBar()->fromEdit();
        from->setFocus();
        for (const auto& [typed, date] : {std::pair{"2024-03-04", QDate(2024, 3, 4)},
                                          {"2023-11-30", QDate(2023, 11, 30)},
                                          {"2025-1-9", QDate(2025, 1, 9)}}) {
            QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(from, QString::fromLatin1(typed));
            QCOMPARE(from->date(), date);
        }
    }

    // No vehicle is stored yet, so every box holds only "All".
    void aVehicleAddedAppearsInEveryFilterAfterRefreshPageFilters() {
        test::TestProgram program;
        program.Start();
        gui::COdrikDlg window(program.context, kTripDays);
        for (gui::FilterBar* bar : FilterBars(window)) QCOMPARE(Entries(bar->vehicleBox()), QStringList{"All"});
        // Text typed into one box, to show below that a refill drops it.
        window.tripLogPage()->listPage()->filterBar()->vehicleBox()->setEditText(QStringLiteral("typed"));
        // The vehicle goes into both the database (InsertVehicle returns 1) and the context's list
        // before the refresh; the boxes are refilled from the context.
        QCOMPARE(InsertVehicle(program.context.database(), 4, "VIN4", "Truck", 0), 1);
        program.context.vehicles().push_back({4, "VIN4", "Truck", 0});
        window.RefreshPageFilters();
        for (gui::FilterBar* bar : FilterBars(window)) {
            QCOMPARE(Entries(bar->vehicleBox()), (QStringList{"All", "Truck"}));
            QCOMPARE(bar->vehicleBox()->currentText(), QString());  // a refill keeps no selection
        }
    }

    // The fixture stored two trips, so row 1 is the second one.
    void aTripOpensItsDetailAndComesBack() {
        TripLogWindow fixture;
        gui::COdrikDlg& window = *fixture.shown;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        gui::TripLogPage* page = window.tripLogPage();
        gui::TextTableView* list = page->listPage()->list();
        const QModelIndex second = list->model()->index(1, 2);
        // A double click as the window system sends it: a press first, then the double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
        QVERIFY(page->detailShown());
        // The detail opens on the double-clicked row: its trip box shows trip 2.
        QCOMPARE(page->detailView()->report()->tripBox()->currentText(), QStringLiteral("2"));
        QTest::mouseClick(page->detailView()->backButton(), Qt::LeftButton);
        QVERIFY(!page->detailShown());
    }

    // The trip is removed only after the reporter answers yes to its question.
    void deleteAsksFirstAndRemovesTheTrip() {
        TripLogWindow fixture;
        gui::COdrikDlg& window = *fixture.shown;
        test::TestProgram& program = fixture.program;
        // Waits for activation so that the focus set on the list takes effect and the Delete key
        // reaches it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        gui::TextTableView* list = window.tripLogPage()->listPage()->list();
        list->setFocus();
        list->selectRow(0);
        // A "no" answer asks exactly one question and leaves both rows.
        program.reporter.confirmAnswer = false;
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(program.reporter.questions.size(), size_t{1});
        QCOMPARE(list->model()->rowCount(), 2);
        program.reporter.confirmAnswer = true;
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->model()->rowCount(), 1);
        // After row 0 is removed, the remaining row's trip column reads 1.
        QCOMPARE(list->model()->data(list->model()->index(0, vm::TripLogModel::kTripColumn)).toString(),
                 QStringLiteral("1"));
        // A fresh search still finds one row, so the delete reached the database and not only the
        // model.
        QTest::mouseClick(window.tripLogPage()->listPage()->filterBar()->searchButton(), Qt::LeftButton);
        QCOMPARE(list->model()->rowCount(), 1);
    }

    // Tab walks the filters in reading order and each control is named by its caption.
    void controlsAreReachableInReadingOrderAndNamed() {
        // Only the Home page's filter bar is walked; the list closes the order.
        test::TestProgram program;
        program.Start();
        gui::COdrikDlg window(program.context, kTripDays);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        gui::FilterBar* bar = window.homePage()->filterBar();
        const QList<QWidget*> expected = {bar->fromEdit(),          bar->toEdit(),       bar->vehicleBox(),
                                          bar->driverBox(),         bar->searchButton(), bar->printButton(),
                                          window.homePage()->list()};
        bar->fromEdit()->setFocus();
        // Starts the record from the focused widget, so the first entry is the From picker itself.
        QList<QWidget*> reached = {QApplication::focusWidget()};
        // Tab also steps through a date's year, month and day; count each control once.
        for (int i = 0; i < 30 && reached.size() < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // An editable box takes the focus in its line edit.
            if (qobject_cast<QComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
            // Only a change of control is recorded, so the steps through a date's sections count
            // once.
            if (focus != reached.back()) reached << focus;
        }
        QCOMPARE(reached, expected);
        // The list has no caption, so only the first six controls are checked by name.
        const QStringList names = {"From", "To", "Vehicle", "Driver", "Search", "Print"};
        for (int i = 0; i < names.size(); ++i) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(expected[i]);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), names[i]);
        }
        // The bar's first label is the From picker's buddy, so the label's shortcut moves focus to
        // it.
        QCOMPARE(bar->findChild<QLabel*>()->buddy(), bar->fromEdit());
        // The device box exists in the bar but is not shown on the Home page.
        QVERIFY(!bar->deviceBox()->isVisibleTo(bar));
    }

    // Forward Tab from the toolbar reaches every filter of the page, in reading order, then its list.
    void forwardTabGoesFromTheToolbarThroughEveryFilterToTheList() {
        // Covers Home and Fuel Entry, whose filter sets differ: Home has a driver box, and Fuel
        // Entry has its own buttons after the list.
        test::TestProgram program;
        program.Start();
        gui::COdrikDlg window(program.context, kTripDays);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (gui::COdrikDlg::Page page : {gui::COdrikDlg::HomePage, gui::COdrikDlg::FuelEntryPage}) {
            window.ShowPage(page);
            gui::ListPage* listPage =
                page == gui::COdrikDlg::HomePage ? window.homePage() : window.fuelEntryPage()->listPage();
            gui::FilterBar* bar = listPage->filterBar();
            // (The page items of the toolbar are one group, as radio buttons are: Tab stops on the
            // checked one, the arrow keys move among them.)
            QList<QWidget*> expected = {window.toolbarItems().back()};
            expected << bar->fromEdit() << bar->toEdit() << bar->vehicleBox() << bar->searchButton()
                     << bar->printButton() << listPage->list();
            if (page == gui::COdrikDlg::HomePage)
                expected.insert(expected.indexOf(bar->searchButton()), bar->driverBox());
            if (page == gui::COdrikDlg::FuelEntryPage) {
                expected << window.fuelEntryPage()->newButton() << window.fuelEntryPage()->deleteButton()
                         << window.fuelEntryPage()->saveButton();
            }
            window.toolbarItems().back()->setFocus();
            QList<QWidget*> reached = {QApplication::focusWidget()};
            // A cap of 60 presses, since this walk is longer and also crosses date sections.
            for (int i = 0; i < 60 && reached.size() < expected.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* focus = QApplication::focusWidget();
                // Maps an editable combo box's inner line edit back to the box, as in the previous
                // test.
                if (qobject_cast<QComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
                if (focus != reached.back()) reached << focus;
            }
            QCOMPARE(reached, expected);
        }
    }

    // One trip stored at 3600 s, so the single row's start cell reads 01:00:00 and its column is
    // described by its header.
    void listsExposeHeadersAndCellsToAssistiveTechnology() {
        test::TestProgram program;
        program.Start();
        program.StoreTrip(kTripDay, 3600, "Van", "VIN1");
        gui::COdrikDlg window(program.context, kTripDays);
        window.ShowPage(gui::COdrikDlg::TripLogPage);
        window.show();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window.tripLogPage()->listPage()->list());
        QVERIFY(list && list->tableInterface());
        QAccessibleTableInterface* table = list->tableInterface();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->columnDescription(vm::TripLogModel::kStartColumn), QStringLiteral("Start Time"));
        QAccessibleInterface* cell = table->cellAt(0, vm::TripLogModel::kStartColumn);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("2024-03-05 01:00:00"));
    }
};

// Creates the application object and runs each private slot as a test.
QTEST_MAIN(PagesTest)
#include "PagesTest.moc"
