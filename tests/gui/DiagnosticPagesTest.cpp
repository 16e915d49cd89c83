/*
 * Drives the main window's Diagnostic, Activity Log and Fuel Entry pages through Qt Test, the way
 * a user would. The diagnostic check starts from a database filled by a simulated logger's
 * download, followed by a clock set and a memory clear. Its expected counts come from SQL run on
 * that database, so no numbers are fixed in the test. Modal dialogs and questions are reported
 * through the pages' "opened" signals. A zero-delay timer tied to each dialog then acts on it once
 * its own events run. The gathered values are checked after the call that opened the dialog
 * returns.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <ctime>

#include "DownloadedTripsSupport.h"
#include "core/database/ReportQueries.h"
#include "core/device/CSerialPort.h"
#include "core/device/ReplyDecoders.h"
#include "core/pid/DtcCode.h"
#include "core/session/DeviceEvents.h"
#include "gui/app/COdrikDlg.h"
#include "gui/pages/CAddFuelEntryDlg.h"
#include "gui/pages/CDiagnosticInfoDlg.h"
#include "gui/pages/DiagnosticPage.h"
#include "gui/pages/FuelEntryPage.h"
#include "gui/widgets/FilterBar.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/TextTableView.h"
#include "support/TestProgram.h"

using namespace odrik;

namespace {

// Reads a cell's display text. An index outside the model gives an invalid QVariant, which
// converts to an empty string.
QString Cell(const QAbstractItemModel* model, int row, int column) {
    return model->index(row, column).data().toString();
}

// Collects one column from top to bottom; an empty model gives an empty list.
QStringList ColumnTexts(const QAbstractItemModel* model, int column) {
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row) texts << Cell(model, row, column);
    return texts;
}

// A program with the shipped catalogue, holding what the simulated logger's trips became after a
// download, a clock set and a memory clear made through the program's own device actions.
struct DownloadedProgram : test::DownloadedProgram {
    // The simulator is asked for eight trips, and the diagnostic test checks that the download
    // stored exactly eight.
    DownloadedProgram() : test::DownloadedProgram({"--trips", "8", "--seed", "7"}) {}

    // Downloads through the base class, then sets the logger's clock to now and clears its memory,
    // recording both. The && chain stops at the first failure, and the clear must report kCleared.
    // These three actions are what the Activity Log check later expects to find.
    bool Download() {
        CSerialPort port;
        DeviceLink link(port, [] { return std::vector<std::string>{}; });
        if (!test::DownloadedProgram::Download(link)) return false;
        ProgramContext& context = program.context;
        // localtime_r turns the current time into local broken-down time; ClockFromLocalTime may
        // return nothing, and Download then fails without touching the logger.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const auto clock = ClockFromLocalTime(local);
        return clock && SetClockAndRecord(link, context.reporter(), context.database(), *clock) &&
               ClearMemoryAndRecord(link, context.reporter(), context.database()) == ClearMemoryOutcome::kCleared;
    }
};

// Parses the first row of a one-value query; at(0) throws when the query returns no rows, and stoi
// throws on text that is not a number.
int32_t DbInt(const std::string& database, const std::string& sql) {
    return std::stoi(test::QueryRows(database, sql).at(0));
}

}  // namespace

class DiagnosticPagesTest : public QObject {
    Q_OBJECT
private slots:
    // The Diagnostic page shows the downloaded trips with the counts the database holds, the detail
    // dialog their codes with the catalogue's texts, and the Activity Log the program's events.
    void downloadedTripsShowTheirCodesAndTheLoggersEvents() {
        // Each slot builds its own program and window, so the three tests share no database.
        DownloadedProgram downloaded;
        QVERIFY(downloaded.Download());
        ProgramContext& context = downloaded.program.context;
        std::vector<TripRecord> trips;
        // The range 0 to 99991231 covers every date in YYYYMMDD form (20240305 lies inside), so
        // all stored trips are returned.
        QVERIFY(QueryTrips(context.database(), trips, "", "", "", 0, 99991231));
        QCOMPARE(trips.size(), size_t{8});

        // The page opens on the span from the first trip's date to the last, so all eight rows are
        // listed.
        gui::COdrikDlg window(context, {trips.front().DateF, trips.back().DateF});
        window.ShowPage(gui::COdrikDlg::DiagnosticPage);
        window.show();
        gui::DiagnosticPage* page = window.diagnosticPage();
        const QAbstractItemModel* list = page->listPage()->list()->model();
        QCOMPARE(list->rowCount(), 8);
        const std::string database = context.home().TripDatabasePath();
        int withCodes = -1;
        int codeCount = 0;
        for (int row = 0; row < 8; ++row) {
            const std::string id = std::to_string(trips[static_cast<size_t>(row)].ID);
            // Takes the trip's first DtcFrame row, adds the lengths of SaveFrame and PendingFrame
            // (nulls count as 0), and divides by 6; for lengths 12 and 6 that gives 3. A trip
            // without a row gives 0.
            const int codes = DbInt(database,
                                    "SELECT coalesce((SELECT (length(coalesce(SaveFrame, '')) + "
                                    "length(coalesce(PendingFrame, ''))) / 6 FROM DtcFrame WHERE tripID = " +
                                        id + " ORDER BY rowid LIMIT 1), 0)");
            QCOMPARE(Cell(list, row, vm::DiagnosticModel::kDtcCountColumn), QString::number(codes));
            QCOMPARE(Cell(list, row, vm::DiagnosticModel::kFreezeCountColumn),
                     QString::number(DbInt(database, "SELECT count(*) FROM FreezeFrame WHERE tripID = " + id)));
            // Keeps the first listed row that has codes, and its count, for the detail dialog
            // opened below.
            if (codes > 0 && withCodes < 0) {
                withCodes = row;
                codeCount = codes;
            }
        }
        QVERIFY2(withCodes >= 0, "the simulated trips should carry trouble codes");

        QStringList descriptions;
        QStringList freezeNames;
        // The timer uses the dialog as its context, so the lambda does not run if the dialog is
        // destroyed first.
        connect(page, &gui::DiagnosticPage::detailOpened, this, [&](QDialog* opened) {
            auto* dialog = static_cast<gui::CDiagnosticInfoDlg*>(opened);
            QTimer::singleShot(0, dialog, [&, dialog] {
                // The selector counts trips from 1 while list rows count from 0: row 2 shows as
                // "3".
                QCOMPARE(dialog->tripSelector()->currentText(), QString::number(withCodes + 1));
                QCOMPARE(dialog->tabs()->currentIndex(), int{vm::DiagnosticDetailModel::kTroubleTab});
                const auto* trouble = dialog->list(vm::DiagnosticDetailModel::kTroubleTab)->model();
                // Column 6 of the trouble tab holds the description; column 4 of the freeze-frame
                // tab holds the names.
                descriptions = ColumnTexts(trouble, 6);
                freezeNames = ColumnTexts(dialog->list(vm::DiagnosticDetailModel::kFreezeFrameTab)->model(), 4);
                // Only viewing the dialog must leave it unchanged before it is accepted.
                QVERIFY(!dialog->changed());
                dialog->accept();
            });
        });
        page->OpenDetail(static_cast<size_t>(withCodes), vm::DiagnosticDetailModel::kTroubleTab);
        // codeCount covers only the first DtcFrame row, so the dialog may list more codes but
        // never fewer.
        QVERIFY(descriptions.size() >= codeCount);
        for (const QString& description : descriptions) {
            // The first five characters are the code that DtcCodeValue parses. The value is then
            // split into a high byte and a low byte, for example 0x0301 into 0x03 and 0x01, for
            // the catalogue lookup.
            const QString code = description.left(5);
            const auto value = DtcCodeValue(code.toStdString());
            QVERIFY2(value, qPrintable(description));
            const DtcText expected =
                FindDtcText(context.dtcs(), 0, static_cast<uint8_t>(*value >> 8), static_cast<uint8_t>(*value & 0xFF));
            QVERIFY2(expected.found, qPrintable(description));
            QCOMPARE(description, QString::fromStdString(expected.description));
        }
        QVERIFY(!freezeNames.isEmpty());

        window.ShowPage(gui::COdrikDlg::ActivityLogPage);
        gui::FilterBar* filters = window.activityLogPage()->filterBar();
        // The filter runs from yesterday to today; the Search click applies it.
        filters->fromEdit()->setDate(QDate::currentDate().addDays(-1));
        filters->toEdit()->setDate(QDate::currentDate());
        QTest::mouseClick(filters->searchButton(), Qt::LeftButton);
        const QAbstractItemModel* activities = window.activityLogPage()->list()->model();
        // Sorting makes the comparison independent of the order the events were recorded in.
        QStringList events = ColumnTexts(activities, 2);
        events.sort();
        QCOMPARE(events, (QStringList{"Cleared memory", "Data downloaded", "date or time altered"}));
        // All three events must carry the same non-empty text in column 3.
        const QString serial = Cell(activities, 0, 3);
        QVERIFY(!serial.isEmpty());
        QCOMPARE(ColumnTexts(activities, 3), (QStringList{serial, serial, serial}));
    }

    // The entry dialog stays open until the amount is a number; the row waits for Save.
    void fuelEntryDialogChecksItsNumbersAndSaveStoresTheRow() {
        test::TestProgram program;
        // An empty program, with no trips or fill-ups, is enough for the entry dialog.
        program.Start();
        gui::COdrikDlg window(program.context);
        window.ShowPage(gui::COdrikDlg::FuelEntryPage);
        window.show();
        gui::FuelEntryPage* page = window.fuelEntryPage();
        bool stayedOpen = false;
        connect(page, &gui::FuelEntryPage::entryDialogOpened, this, [&](QDialog* opened) {
            auto* dialog = static_cast<gui::CAddFuelEntryDlg*>(opened);
            QTimer::singleShot(0, dialog, [&, dialog] {
                dialog->vehicleBox()->setEditText("Van");
                // The amount is not a number, so accept() must leave the dialog open, with the
                // hint naming the field and the quoted value.
                dialog->amountEdit()->setText("a lot");
                dialog->billEdit()->setText("40.25");
                dialog->accept();
                // The refusal names the field and the value, as the command line does.
                stayedOpen = dialog->isVisible() && !dialog->hint()->isHidden() &&
                             dialog->hint()->text().contains(QStringLiteral("amount")) &&
                             dialog->hint()->text().contains(QStringLiteral("\"a lot\""));
                // A screenshot is taken only when ODRIK_SCREENSHOT_DIR is set.
                if (const QString folder = qEnvironmentVariable("ODRIK_SCREENSHOT_DIR"); !folder.isEmpty()) {
                    dialog->grab().save(folder + QStringLiteral("/fuel-entry-refused.png"));
                }
                // "1e308" parses as a number, yet the dialog still refuses it and names the value
                // in the hint.
                dialog->amountEdit()->setText("1e308");
                dialog->accept();
                stayedOpen =
                    stayedOpen && dialog->isVisible() && dialog->hint()->text().contains(QStringLiteral("1e308"));
                // A plain amount passes, and accept() closes the dialog, which lets the New click
                // below return.
                dialog->amountEdit()->setText("12.5");
                dialog->accept();
            });
        });
        QTest::mouseClick(page->newButton(), Qt::LeftButton);
        QVERIFY(stayedOpen);
        const QAbstractItemModel* list = page->listPage()->list()->model();
        QCOMPARE(list->rowCount(), 1);
        // The page formats the amount with its unit, so 12.5 shows as "12.5 Liter".
        QCOMPARE(Cell(list, 0, vm::FuelEntryModel::kAmountColumn), QStringLiteral("12.5 Liter"));
        std::vector<FuelEntryRecord> entries;
        QVERIFY(QueryFuelEntries(program.context.database(), entries, "", 0, 99991231));
        // The row is listed on the page, but the database stays empty until Save is clicked.
        QVERIFY(entries.empty());
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(QueryFuelEntries(program.context.database(), entries, "", 0, 99991231));
        QCOMPARE(entries.size(), size_t{1});
        QCOMPARE(entries[0].Vehicle, std::string("Van"));
    }

    // Closing the window with fill-ups not saved asks Save / Discard / Cancel, as the download dialog
    // asks for trips; Cancel keeps the window, Save stores them and closes.
    void closingWithUnsavedFillUpsAsksFirst() {
        test::TestProgram program;
        program.Start();
        gui::COdrikDlg window(program.context);
        window.ShowPage(gui::COdrikDlg::FuelEntryPage);
        window.show();
        // Waits until the window is really shown, so close() acts on a visible window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        gui::FuelEntryPage* page = window.fuelEntryPage();
        // With nothing pending, close() returns true without any question.
        QVERIFY(window.close());  // nothing unsaved: no question
        window.show();
        vm::FuelEntryForm form;
        // dateF is in YYYYMMDD form.
        form.dateF = 20240305;
        form.vehicle.text = "Van";
        form.amount = "30";
        form.bill = "45";
        // AcceptEntry adds the fill-up to the page only; it stays unsaved until Save.
        QVERIFY(window.model().fuelEntry().AcceptEntry(form));
        // One answer per close attempt, taken in order: Cancel for the first close, Save for the
        // second.
        QList<QMessageBox::StandardButton> answers = {QMessageBox::Cancel, QMessageBox::Save};
        QStringList asked;
        connect(page, &gui::FuelEntryPage::unsavedQuestionOpened, this, [&](QMessageBox* question) {
            asked << question->text();
            QVERIFY(question->defaultButton() == question->button(QMessageBox::Save));
            const QMessageBox::StandardButton answer = answers.takeFirst();
            // The click is delayed to the question's own event loop; clicking inside the signal
            // would come before the box is shown.
            QTimer::singleShot(0, question, [question, answer] { question->button(answer)->click(); });
        });
        // Cancel makes close() fail, and the window stays open with nothing stored.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        std::vector<FuelEntryRecord> entries;
        QVERIFY(QueryFuelEntries(program.context.database(), entries, "", 0, 99991231));
        QVERIFY(entries.empty());
        // Save stores the fill-up, and only then does the window close.
        QVERIFY(window.close());
        QVERIFY(QueryFuelEntries(program.context.database(), entries, "", 0, 99991231));
        QCOMPARE(entries.size(), size_t{1});
        // Both close attempts asked the same question.
        QCOMPARE(asked,
                 (QStringList(2, "The fuel entries have changes that are not saved. Save them before closing?")));
    }
};

// Creates the application object and runs each private slot in the order they are declared.
QTEST_MAIN(DiagnosticPagesTest)
#include "DiagnosticPagesTest.moc"
