/*
 * End-to-end tests of the trip report. The first test downloads three trips through a device link
 * and opens the second one from the Trip Log. It compares the first-sample values in the report
 * with what the command-line tool prints, narrows the table through the Custom PID dialog, and
 * then deletes the trip. The second test stores a small trip directly, opens the report on its own
 * and records the accessible names that Tab reaches. Split and CliFirstSample parse the tool's
 * tab-separated output.
 */
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <map>
#include <sstream>

#include "DownloadedTripsSupport.h"
#include "TabOrderSupport.h"
#include "core/base/TripEncodings.h"
#include "core/database/ReportQueries.h"
#include "core/database/TripStorage.h"
#include "core/device/CSerialPort.h"
#include "gui/app/COdrikDlg.h"
#include "gui/pages/TripLogPage.h"
#include "gui/views/CCustomizePidDlg.h"
#include "gui/views/CTripInfoDlg.h"
#include "gui/views/CTripReportDlg.h"
#include "gui/widgets/CNiceSliderCtrl.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/PlayerBar.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableModel.h"
#include "gui/widgets/TextTableView.h"
#include "viewmodels/app/PidTexts.h"

using namespace odrik;

namespace {

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, separator)) cells.push_back(cell);
    // getline yields no empty field after a trailing separator, so one is added here. "a\tb\t"
    // gives "a", "b", "". An empty line gives no cells.
    if (!line.empty() && line.back() == separator) cells.emplace_back();
    return cells;
}

// The value texts of the first sample of a stored trip as `odrik-cli trip show` prints them, by the
// PID's number as the report shows it ("0d").
std::map<std::string, std::string> CliFirstSample(const std::string& home, int32_t tripId) {
    // The home path is quoted, so a path with spaces stays one argument to the shell.
    const test::CommandRun run = test::RunCommand(test::TestEnv("ODRIK_BIN_DIR") + "/odrik-cli --home '" + home +
                                                  "' trip show " + std::to_string(tripId));
    std::map<std::string, std::string> values;
    // A failed run returns an empty map, which the caller's QVERIFY(!expected.empty()) turns into
    // a test failure.
    if (run.status != 0) return values;
    std::istringstream lines(run.out);
    std::string line;
    // rfind(..., 0) tests for a prefix. Without a heading line the loop stops at the end of the
    // output, the next getline fails and the map stays empty.
    while (std::getline(lines, line) && line.rfind("Sample\t", 0) != 0) {
    }
    const std::vector<std::string> headings = Split(line, '\t');
    if (!std::getline(lines, line)) return values;
    const std::vector<std::string> first = Split(line, '\t');
    // Sample, Time and Speed first; then "0D description (unit)" per PID.
    for (size_t i = 3; i < headings.size() && i < first.size(); ++i) {
        // The key is the heading's first two characters in lower case. A heading starting "0D "
        // gives the key "0d".
        values[QString::fromStdString(headings[i].substr(0, 2)).toLower().toStdString()] = first[i];
    }
    return values;
}

QString Cell(const QAbstractItemModel* model, int row, int column) {
    return model->index(row, column).data().toString();
}

}  // namespace

class TripDetailTest : public QObject {
    Q_OBJECT
private slots:
    // The Trip Log opens a downloaded trip in the report, which shows its first sample as the
    // command line prints it; Custom PID narrows the table; Delete removes the trip everywhere.
    void reportOfADownloadedTripAsTheCommandLineShowsIt() {
        test::DownloadedProgram downloaded({"--trips", "3", "--seed", "11"});
        CSerialPort port;
        DeviceLink link(port, [] { return std::vector<std::string>{}; });
        QVERIFY(downloaded.Download(link));
        ProgramContext& context = downloaded.program.context;
        std::vector<TripRecord> stored;
        QVERIFY(QueryTrips(context.database(), stored, "", "", "", 0, 99991231));
        QCOMPARE(stored.size(), size_t{3});

        // The range runs from the first stored trip's date to the last one's, so all three trips
        // are listed, as the row count below checks.
        gui::COdrikDlg window(context, {stored.front().DateF, stored.back().DateF});
        window.ShowPage(gui::COdrikDlg::TripLogPage);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        gui::TripLogPage* page = window.tripLogPage();
        // The detail views (the plot among them) are made when a trip is first opened.
        QVERIFY(!page->findChild<gui::CTripInfoDlg*>());
        QVERIFY(!page->detailShown());
        gui::TextTableView* list = page->listPage()->list();
        QCOMPARE(list->model()->rowCount(), 3);
        const QRect second = list->visualRect(list->model()->index(1, 2));
        // A click and then a double-click on the second row open the detail for stored[1]. That is
        // why the trip box reads "2".
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QVERIFY(page->detailShown());
        gui::CTripReportDlg* report = page->detailView()->report();
        QCOMPARE(page->detailView()->tabs()->currentIndex(), int{gui::CTripInfoDlg::kReportTab});
        QCOMPARE(report->tripBox()->currentText(), QStringLiteral("2"));
        // Frames count from 0, so a lastFrame of 49 makes the label "1/50".
        QCOMPARE(report->player()->positionLabel()->text(),
                 QStringLiteral("1/%1").arg(page->detailView()->report()->model().lastFrame() + 1));
        QCOMPARE(test::AccessibleName(report->player()->positionLabel()), report->player()->positionLabel()->text());
        QVERIFY(report->model().lastFrame() > 10);
        QCOMPARE(report->player()->slider()->maximum(), report->model().lastFrame());

        const TripRecord& trip = stored[1];
        const std::map<std::string, std::string> expected = CliFirstSample(context.home().dir, trip.ID);
        QVERIFY(!expected.empty());
        const QAbstractItemModel* table = report->table()->model();
        std::vector<uint8_t> pids;
        QVERIFY(HexTextToBytes(trip.DataFlowList, pids));
        // Oxygen-layout ids appear in the trip's PID list but get no table row. Eight ids with one
        // layout id give seven rows.
        const auto layouts = std::count_if(pids.begin(), pids.end(), [](uint8_t id) {
            return id == vm::kOxygenLayoutTwoBanks || id == vm::kOxygenLayoutFourBanks;
        });
        QCOMPARE(table->rowCount(), static_cast<int>(pids.size()) - static_cast<int>(layouts));
        for (int row = 0; row < table->rowCount(); ++row) {
            const std::string id = Cell(table, row, 1).toStdString();
            // Column 1 holds the PID's id text, which must be a key of the CLI map. Column 3 must
            // then equal the CLI's text for that key.
            QVERIFY2(expected.count(id), id.c_str());
            QCOMPARE(Cell(table, row, 3).toStdString(), expected.at(id));
        }
        QVERIFY(report->troubleList()->count() > 0);

        // Custom PID: Deselect All, then the boxes of the table's first two parameters ticked.
        const QStringList firstTwo = {Cell(table, 0, 1), Cell(table, 1, 1)};
        // The click at 603 opens the modal dialog, and the test reads the table right after it
        // returns. The work inside the dialog is therefore queued here and runs once the dialog's
        // event loop starts.
        QTimer::singleShot(0, this, [&firstTwo] {
            auto* dialog = qobject_cast<gui::CCustomizePidDlg*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Finds the push button whose caption is that message's text, or returns nullptr.
            const auto button = [dialog](int message) {
                for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
                    if (candidate->text() == gui::MessageText(message)) return candidate;
                }
                return static_cast<QPushButton*>(nullptr);
            };
            QTest::mouseClick(button(236), Qt::LeftButton);  // Deselect All
            QAbstractItemModel* rows = dialog->list()->model();
            for (int row = 0; row < rows->rowCount(); ++row) {
                // Deselect All must have cleared every box before the two ids are ticked.
                QCOMPARE(rows->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
                if (firstTwo.contains(rows->index(row, 1).data().toString())) {
                    // Rows are matched by their id text, the same text as column 1 of the report
                    // table.
                    rows->setData(rows->index(row, 0), Qt::Checked, Qt::CheckStateRole);
                }
            }
            QTest::mouseClick(button(233), Qt::LeftButton);  // OK
        });
        QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("customPidButton")), Qt::LeftButton);
        // Only the two ticked parameters remain in the table.
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE((QStringList{Cell(table, 0, 1), Cell(table, 1, 1)}), firstTwo);

        // Delete: gone from the database and from the list; the trip in its place is shown.
        QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("deleteButton")), Qt::LeftButton);
        TripRecord gone;
        // Both the trip record and its samples must be gone. The sample query still succeeds, with
        // an empty list.
        QVERIFY(!QueryTrip(context.database(), trip.ID, gone));
        TripSampleList samples;
        QVERIFY(QueryTripSamples(context.database(), samples, trip.ID));
        QVERIFY(samples.empty());
        QCOMPARE(list->model()->rowCount(), 2);
        // The third stored trip moves up into the deleted trip's place in the list.
        QCOMPARE(Cell(list->model(), 1, vm::TripLogModel::kIdColumn), QString::number(stored[2].ID));
        QCOMPARE(report->tripBox()->count(), 2);
        // The trip box still shows "2", now for the trip that took the deleted one's place.
        QCOMPARE(report->tripBox()->currentText(), QStringLiteral("2"));
        QCOMPARE(report->model().trip()->ID, stored[2].ID);
        QTest::mouseClick(page->detailView()->backButton(), Qt::LeftButton);
        QVERIFY(!page->detailShown());
        // Nothing went to the program's reporter during the whole run.
        QVERIFY(downloaded.program.reporter.messages.empty());
    }

    // Tab walks the report in reading order, and every control carries its caption's name.
    void tabWalksTheReportInReadingOrder() {
        test::TestProgram program;
        program.Start();
        TripRecord trip;
        trip.DateF = trip.DateE = 20240305;
        trip.DataFlowList = "0D ";
        // One PID and two samples are enough to fill every control the Tab walk visits.
        trip.samples = {{30, 0.0f, "1E "}, {40, 0.0f, "28 "}};
        QVERIFY(StoreTrip(program.context.database(), trip));
        std::vector<TripRecord> trips;
        QVERIFY(QueryTrips(program.context.database(), trips, "", "", "", 0, 99991231));
        gui::CTripReportDlg report(program.context);
        report.Open(trips, 0);
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        // The walk starts at the trip box, which is why the first expected name is "Trip".
        report.tripBox()->setFocus();
        QStringList names;
        // One step per expected name, fifteen in all.
        for (int step = 0; step < 15; ++step) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            // An editable box has the focus in its text field.
            if (qobject_cast<QComboBox*>(focused->parentWidget())) focused = focused->parentWidget();
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focused);
            QVERIFY(accessible);
            // A box's accessible name on Linux is its text; its caption reaches a screen reader as the
            // label it is the buddy of, and as its accessibleName.
            names << (qobject_cast<QComboBox*>(focused) ? focused->accessibleName()
                                                        : accessible->text(QAccessible::Name));
            // Tab goes to the widget itself, or to the box rather than its text field, so the
            // focus moves on from the control that was named.
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(names, (QStringList{"Trip", "Vehicle", "Driver", "Save vehicle and driver", "PID values",
                                     "DTC:", "First frame", "Play", "Last frame", "Frame", "Speed", "Delete",
                                     "Custom PID", "Save report", "Print"}));
    }
};

QTEST_MAIN(TripDetailTest)
#include "TripDetailTest.moc"
