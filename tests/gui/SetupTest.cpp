/*
 * Drives the setup dialogs against odrik-logger-sim, run as a separate process in a temporary
 * folder, and against a link that finds no logger at all. SimulatedLogger starts the simulator,
 * points a DeviceLink at its link and finds the device; a device dialog then does its work on a
 * worker while the test waits in Idle with the event loop running. Outcomes are read back from the
 * dialog's rows, the reporter's messages, the simulator's saved state file, the settings file and
 * the trip database. Modal dialogs that would block the test are driven by WhenModal's polling
 * timer, and the last tests check tab order, accessible names and first focus.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "LoggerSimProcess.h"
#include "TabOrderSupport.h"
#include "core/app/AppSettings.h"
#include "core/app/IniFile.h"
#include "core/database/ActivityRecording.h"
#include "core/database/CatalogueLoading.h"
#include "core/database/ReportQueries.h"
#include "core/device/CSerialPort.h"
#include "core/device/DeviceLink.h"
#include "gui/records/RecordEntryDlg.h"
#include "gui/records/RecordsDlg.h"
#include "gui/setup/CSetupClearDlg.h"
#include "gui/setup/CSetupDlg.h"
#include "gui/setup/CSetupPidSetDlg.h"
#include "gui/setup/CSetupSpeedBandDlg.h"
#include "gui/setup/CSetupSysDlg.h"
#include "gui/setup/CSetupTimeDlg.h"
#include "gui/setup/CUnitsDlg.h"
#include "gui/setup/ThresholdDlg.h"
#include "gui/widgets/CPieProgress.h"
#include "gui/widgets/TextTableModel.h"
#include "gui/widgets/TextTableView.h"
#include "support/TestProgram.h"

using namespace odrik;

namespace {

// odrik-logger-sim on its link, and the program's link to it, connected.
struct SimulatedLogger {
    // Members are built in declaration order, so folder exists before sim is started in it; the
    // link's port list is a single entry, the simulator's link, read through this at each call.
    explicit SimulatedLogger(const std::vector<std::string>& options)
        : sim(folder.path(), options), link(port, [this] { return std::vector<std::string>{sim.Link()}; }) {}

    bool Connect() {
        // No lock is taken and no probe sent when the simulator never came up.
        if (!sim.Ready()) return false;
        // The lock holds the port for the whole FindDevice call and is released on return.
        auto lock = link.LockPort();
        return link.FindDevice(lock);
    }

    // A line "key=value" of the simulator's saved state.
    std::string Setting(const std::string& key) const {
        std::ifstream in(folder.path() + "/state/logger.ini");
        for (std::string line; std::getline(in, line);) {
            // The prefix includes the '=', so a key only matches its own line and not a longer key
            // that starts the same; the first match wins.
            if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
        }
        // Also the result when the state file is missing, since a stream that failed to open
        // yields no lines.
        return "(none)";
    }

    // A dialog closed in the middle of its work leaves the work to end on its own, using the link.
    ~SimulatedLogger() { gui::DeviceJob::WaitForAbandoned(); }

    test::TempDir folder;
    test::LoggerSimProcess sim;
    CSerialPort port;
    DeviceLink link;
};

// Waits (the window's events running) until the dialog's device work has ended.
bool Idle(gui::DeviceDialog& dialog) {
    // qWaitFor processes events between checks and gives up after 20 s, returning false.
    return QTest::qWaitFor([&] { return !dialog.busy(); }, 20000);
}

// Only the texts, so a whole list of messages can be compared in one QCOMPARE.
std::vector<std::string> Texts(const std::vector<test::RecordingReporter::Entry>& messages) {
    std::vector<std::string> texts;
    texts.reserve(messages.size());
    for (const auto& message : messages) texts.push_back(message.text);
    return texts;
}

}  // namespace

class SetupTest : public QObject {
    Q_OBJECT
private slots:
    void deviceInfoShowsTheLoggersSerialVersionsAndSectors() {
        // Twelve sectors and no trips: Used reads 0 and Free equals Total, each count
        // right-aligned to five places, with "Sector" for 0 and "Sectors" for 12.
        SimulatedLogger logger({"--serial", "ODK1234567", "--capacity", "12", "--trips", "0"});
        QVERIFY(logger.Connect());
        test::RecordingReporter reporter;
        gui::CSetupSysDlg dialog(logger.link, reporter);
        // The chart shows 30 and the dialog is already busy straight after construction, so the
        // read has begun; the chart reads 0 once it has ended.
        QCOMPARE(dialog.chart()->value(), 30);  // until read
        QVERIFY(dialog.busy());
        QVERIFY(Idle(dialog));
        QCOMPARE(dialog.RowText("Used:"), QStringLiteral("    0 Sector"));
        QCOMPARE(dialog.RowText("Free:"), QStringLiteral("   12 Sectors"));
        QCOMPARE(dialog.RowText("Total:"), QStringLiteral("   12 Sectors"));
        QCOMPARE(dialog.RowText("Serial No:"), QStringLiteral("ODK1234567"));
        // The options do not set the versions, so they are read from the simulator's own state
        // file and prefixed with V.
        QCOMPARE(dialog.RowText("HD Version:"), "V" + QString::fromStdString(logger.Setting("hardwareVersion")));
        QCOMPARE(dialog.RowText("SW Version:"), "V" + QString::fromStdString(logger.Setting("softwareVersion")));
        QCOMPARE(dialog.chart()->value(), 0);
        QVERIFY(reporter.messages.empty());
        // A screen reader reads each value as the label's name, its caption through the relation.
        for (const QString caption : {"Used:", "Free:", "Total:", "Serial No:", "HD Version:", "SW Version:"}) {
            // Each value label is found by an object name equal to its caption.
            auto* value = dialog.findChild<QLabel*>(caption);
            QVERIFY(value != nullptr);
            QCOMPARE(test::AccessibleName(value), dialog.RowText(caption));
            QCOMPARE(test::LabelledBy(value), QStringList{caption});
        }
    }

    void deviceInfoOfASilentLoggerEndsWithItsFieldsEmpty() {
        // The logger answers the presence probe, then says nothing more.
        SimulatedLogger logger({"--silence-after", "6"});
        QVERIFY(logger.Connect());
        test::RecordingReporter reporter;
        gui::CSetupSysDlg dialog(logger.link, reporter);
        dialog.show();
        QElapsedTimer waited;
        waited.start();
        // The window keeps painting meanwhile: its events run while the worker waits.
        QVERIFY(QTest::qWaitFor([&] { return waited.elapsed() > 500; }));
        QVERIFY(dialog.busy());
        QVERIFY(!dialog.findChild<QPushButton*>("OK")->isEnabled());
        QVERIFY(Idle(dialog));
        // The fields keep their placeholders and the chart its pre-read 30, and a single message
        // carries the 3 s timeout.
        QCOMPARE(dialog.RowText("Serial No:"), QStringLiteral("____"));
        QCOMPARE(dialog.chart()->value(), 30);
        QCOMPARE(Texts(reporter.messages),
                 std::vector<std::string>{"Invalid data! Failed to process the data! (no answer within 3 s)"});
    }

    void setDeviceClockSendsTheTimeOfThePressAndRecordsIt() {
        SimulatedLogger logger({"--serial", "ODK7654321"});
        QVERIFY(logger.Connect());
        test::TestProgram program;
        program.Start();
        gui::CSetupTimeDlg dialog(logger.link, program.reporter, program.context.database());
        QVERIFY(Idle(dialog));
        QCOMPARE(dialog.deviceClock()->text().size(), 19);  // "2009-03-07 14:05:09"
        // The computer's clock ticks in the dialog; a time typed over it would not be sent anyway.
        QVERIFY(dialog.timeEdit()->isReadOnly());
        const QTime opened = dialog.timeEdit()->time();
        // Waits up to 3 s for the edit's time to change, which shows the clock ticks.
        QVERIFY(QTest::qWaitFor([&] { return dialog.timeEdit()->time() != opened; }, 3000));
        QTest::qWait(1200);  // the dialog stays open a while before OK
        const QDateTime pressed = QDateTime::currentDateTime();
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QVERIFY(Idle(dialog));
        QCOMPARE(Texts(program.reporter.messages), std::vector<std::string>{"Setting done!"});
        QTest::mouseClick(dialog.readButton(), Qt::LeftButton);
        // The upper bound of the check below: a press at 14:05:09.5 and a read at 14:05:12.2 give
        // pressed.secsTo(read) = 2, so pressed.secsTo(device) may be at most 3.
        const QDateTime read = QDateTime::currentDateTime();
        QVERIFY(Idle(dialog));
        const QDateTime device =
            QDateTime::fromString(dialog.deviceClock()->text(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Parsed with the same format the dialog shows; a failed parse stops here and prints the
        // raw text.
        QVERIFY2(device.isValid(), qPrintable(dialog.deviceClock()->text()));
        // Sent at the press: what the logger reads back lies between the press and the read, within
        // the second the device counts in.
        QVERIFY2(device.secsTo(pressed) <= 1 && pressed.secsTo(device) <= pressed.secsTo(read) + 1,
                 qPrintable(dialog.deviceClock()->text() + " pressed " + pressed.toString(Qt::ISODate)));
        // The window's clock set is in the Activity Log as the command line's is, on a fresh home.
        std::vector<ActivityRecord> activities;
        // With an empty text argument and days 0 to 99991231, exactly one activity is expected:
        // the clock set, under the logger's serial.
        QVERIFY(QueryActivities(program.context.database(), activities, "", 0, 99991231));
        QCOMPARE(activities.size(), size_t{1});
        QCOMPARE(activities[0].Device, std::string("ODK7654321"));
        QCOMPARE(activities[0].iActive, static_cast<int32_t>(ActivityEvent::kClockAltered));
    }

    void setParameterReadsAndWritesTheLoggedPids() {
        // The simulator starts out logging 01, 0C and 0D; the dialog shows those rows ticked, its
        // hex column in lower case.
        SimulatedLogger logger({"--pids", "01,0C,0D"});
        QVERIFY(logger.Connect());
        test::RecordingReporter reporter;
        CTripDatabase catalogueDb(reporter);
        // The PID list comes from the shipped catalogue database, which must hold over 40 entries.
        QVERIFY(catalogueDb.OpenCatalogueDatabase(test::TestEnv("ODRIK_SHARE_DIR") + "/data/ENGLISH.dat"));
        PidCatalogue catalogue;
        LoadPidCatalogue(catalogueDb, catalogue);
        QVERIFY(catalogue.size() > 40);
        gui::CSetupPidSetDlg dialog(catalogue, logger.link, reporter);
        QVERIFY(Idle(dialog));
        std::vector<std::string> ticked;
        const vm::TextTable& table = dialog.model().table();
        for (size_t row = 0; row < table.rows.size(); ++row) {
            if (dialog.model().Ticked(row)) ticked.push_back(table.rows[row][vm::SetParameterModel::kHexColumn]);
        }
        QCOMPARE(ticked, (std::vector<std::string>{"01", "0c", "0d"}));
        // Untick 0x0C as a click on its box does, and save: 5A 05 10 02 01 0D 7F.
        gui::TextTableModel* rows = dialog.list()->textModel();
        // A linear search of the hex column; -1 when absent gives an invalid index, so setData
        // below returns false and the check fails.
        const auto rowOf = [&](const char* hex) {
            for (size_t row = 0; row < table.rows.size(); ++row) {
                if (table.rows[row][vm::SetParameterModel::kHexColumn] == hex) return static_cast<int>(row);
            }
            return -1;
        };
        QVERIFY(rows->setData(rows->index(rowOf("0c"), 0), Qt::Unchecked, Qt::CheckStateRole));
        // Unticking 0d is either refused by setData or leaves the row ticked, so it stays logged.
        QVERIFY(!rows->setData(rows->index(rowOf("0d"), 0), Qt::Unchecked, Qt::CheckStateRole) ||
                dialog.model().Ticked(static_cast<size_t>(rowOf("0d"))));
        QCOMPARE(dialog.list()->currentIndex().row(), rowOf("0d"));  // the fixed row came forward
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        QVERIFY(Idle(dialog));
        // The save sends only the ticked rows, which the simulator stores in upper case: 01 and
        // 0D.
        QCOMPARE(logger.Setting("loggedPids"), std::string("01 0D"));
        // Every row: the all-PIDs form, 5A 03 10 FF 6C.
        QTest::mouseClick(dialog.findChild<QPushButton*>("Select All"), Qt::LeftButton);
        // After Select All the save uses the all-PIDs form, which the simulator stores as "all"
        // rather than a list.
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        QVERIFY(Idle(dialog));
        QCOMPARE(logger.Setting("loggedPids"), std::string("all"));
        QCOMPARE(Texts(reporter.messages), (std::vector<std::string>{"Setting done!", "Setting done!"}));
    }

    void switchesReachTheLoggersFlagsAndResetRestoresThem() {
        SimulatedLogger logger({});
        QVERIFY(logger.Connect());
        test::TestProgram program;
        program.Start();
        gui::CSetupDlg setup(program.context, logger.link, {});
        // The boxes open unticked, whatever the logger's state: the first click sends 1.
        for (const char* caption : {"Enable LED", "Enable LED", "Reset Check Engine Light"}) {
            // The expected state is the opposite of the current one, so Enable LED goes on and
            // then off, and the check engine box goes on once.
            const bool ticked = !setup.checkBox(caption)->isChecked();
            QTest::mouseClick(setup.checkBox(caption), Qt::LeftButton);
            QVERIFY(Idle(setup));
            QCOMPARE(setup.checkBox(caption)->isChecked(), ticked);
        }
        // Two clicks on Enable LED leave led at 0; the single check engine click leaves 1.
        QCOMPARE(logger.Setting("led"), std::string("0"));
        QCOMPARE(logger.Setting("resetCheckEngineLight"), std::string("1"));
        QTest::mouseClick(setup.button("Reset Device"), Qt::LeftButton);
        // The reset is over with the fourth message; the wait allows 20 s, like Idle.
        QVERIFY(QTest::qWaitFor([&] { return program.reporter.messages.size() == 4; }, 20000));
        QVERIFY(Idle(setup));
        // The reporter recorded the confirmation question; only its first 28 characters are
        // compared.
        QCOMPARE(program.reporter.questions.back().substr(0, 28), std::string("The ODRIK is about to be set"));
        QCOMPARE(program.reporter.messages.back().text, std::string("Reset Done!"));
        // After the reset both flags hold the values opposite to those the clicks left.
        QCOMPARE(logger.Setting("led"), std::string("1"));
        QCOMPARE(logger.Setting("resetCheckEngineLight"), std::string("0"));
    }

    void aSwitchWithoutLoggerSaysDisconnectedAndStaysTicked() {
        test::TestProgram program;
        program.Start();
        CSerialPort port;
        // A link whose port list is empty, so no device can ever be found.
        DeviceLink link(port, [] { return std::vector<std::string>{}; });
        gui::CSetupDlg setup(program.context, link, {});
        QTest::mouseClick(setup.checkBox("Enable LED"), Qt::LeftButton);
        QVERIFY(Idle(setup));
        // The box keeps the tick the click gave it, though nothing reached a logger.
        QVERIFY(setup.checkBox("Enable LED")->isChecked());
        QCOMPARE(Texts(program.reporter.messages), std::vector<std::string>{"Device Disconnected"});
        // A device dialog does not open either.
        bool opened = false;
        // runDialog stands in for showing a sub-dialog; opened stays false because without a
        // device Device Info never reaches it.
        setup.runDialog = [&](QDialog&) { opened = true; };
        QTest::mouseClick(setup.button("Device Info"), Qt::LeftButton);
        QVERIFY(Idle(setup));
        QVERIFY(!opened);
    }

    void clearMemoryEmptiesTheLoggerAndCancelEndsAWaitThatNeverEnds() {
        {
            // Scoped so this simulator, its link and any abandoned job are gone before the second
            // simulator starts.
            SimulatedLogger logger({"--trips", "3"});
            QVERIFY(logger.Connect());
            test::RecordingReporter reporter;
            gui::CSetupClearDlg dialog(logger.link, reporter);
            QTest::mouseClick(dialog.clearButton(), Qt::LeftButton);
            // isVisibleTo because the dialog itself is not shown here; the click makes the bar
            // visible within it.
            QVERIFY(dialog.progressBar()->isVisibleTo(&dialog));
            QVERIFY(Idle(dialog));
            QCOMPARE(dialog.outcome(), ClearMemoryOutcome::kCleared);
            QCOMPARE(Texts(reporter.messages), std::vector<std::string>{"Memory Cleared!"});
            QCOMPARE(test::ReadFile(logger.sim.FlashFile()).size(), size_t{0});
        }
        SimulatedLogger logger({"--clear-never"});
        QVERIFY(logger.Connect());
        test::RecordingReporter reporter;
        gui::CSetupClearDlg dialog(logger.link, reporter);
        dialog.show();
        QTest::mouseClick(dialog.clearButton(), Qt::LeftButton);
        // 300 ms in, the clear the simulator never finishes is still running and can be cancelled.
        QTest::qWait(300);
        QVERIFY(dialog.busy());
        QVERIFY(dialog.cancelButton()->isEnabled());
        QElapsedTimer cancelled;
        cancelled.start();
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        // Cancel hides the dialog at once; Idle then waits for the abandoned job, which must end
        // in under 2 s with no message.
        QVERIFY(!dialog.isVisible());
        QVERIFY(Idle(dialog));
        QVERIFY(cancelled.elapsed() < 2000);
        QVERIFY(reporter.messages.empty());
    }

    void thresholdDialogKeepsItsValuesThroughOk() {
        test::TestProgram program;
        program.Start();
        // Set before the dialog is built, so the field shows the stored 0.3 converted, 2.94.
        program.context.settings().Metric = 0;
        gui::ThresholdDlg dialog(program.context.settings(), vm::ThresholdDialogModel::Kind::Acceleration,
                                 program.reporter);
        QCOMPARE(dialog.field(0)->text(), QStringLiteral("2.94"));  // converted: at the unit's precision
        QCOMPARE(dialog.field(0)->accessibleName(), QStringLiteral("Hard Acceleration"));
        dialog.show();
        QTest::keyClick(dialog.field(0), Qt::Key_Return);
        // Return on the unchanged field accepts the dialog, and the stored value stays exactly
        // 0.3f rather than a value taken back from 2.94.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(program.context.settings().accelerationHard, 0.3f);
    }

    // A value that does not reach Odrik.ini is said, with the file and the cause; the dialog stays open.
    void thresholdDialogStaysOpenWhenNothingCouldBeSaved() {
        test::TestProgram program;
        program.Start();
        AppSettings& settings = program.context.settings();
        const std::string ini = settings.configPath;
        gui::ThresholdDlg dialog(settings, vm::ThresholdDialogModel::Kind::Braking, program.reporter);
        dialog.show();
        // A value that is not a number is refused before anything is written; the message names
        // the field by its caption.
        dialog.field(0)->setText(QStringLiteral("abc"));
        QTest::keyClick(dialog.field(0), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(Texts(program.reporter.messages),
                 std::vector<std::string>{"Hard Deceleration: \"abc\" is not a number. Nothing was saved."});
        QCOMPARE(settings.brakingHard, 0.35f);

        // The file cannot be replaced: its temporary name is taken by a folder (as root, permissions
        // would not stop the write).
        std::filesystem::create_directory(ini + ".tmp");
        program.reporter.messages.clear();
        dialog.field(0)->setText(QStringLiteral("0.4"));
        QTest::keyClick(dialog.field(0), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // The message carries the settings path and the system's reason for the failed replace.
        QCOMPARE(Texts(program.reporter.messages),
                 std::vector<std::string>{"The settings could not be written to " + ini +
                                          ": Is a directory. Nothing was saved."});
        QCOMPARE(settings.brakingHard, 0.35f);
        // "none" comes back as the default, so no Braking Hard key reached the file.
        QCOMPARE(IniFile(ini).ReadText("Braking", "Hard", "none"), std::string("none"));
        // Cancel still closes.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    void vehicleDialogFromATripRegistersItsVin() {
        test::TestProgram program;
        program.Start();
        // A single bus type with code 5; picking it in the manufacturer box is what makes the
        // vehicle's BusType 5.
        program.context.busTypes() = {{5, "Ford"}};
        // The entry dialog opens at once with the trip's VIN; the user types a name, picks the
        // manufacturer and presses OK, then Save.
        WhenModal<gui::RecordEntryDlg>([](gui::RecordEntryDlg* entry) {
            QCOMPARE(entry->Text(0), std::string("WVWZZZ1JZ3W386752"));
            QTest::keyClicks(entry->Field(1), "Van");
            entry->findChild<QComboBox*>("Manufacturer")->setCurrentIndex(1);
            // Armed before OK, this poller skips its ticks while the entry is the active modal
            // widget and acts once a RecordsDlg is.
            WhenModal<gui::RecordsDlg>([](gui::RecordsDlg* vehicles) {
                QCOMPARE(vehicles->model().table().rows.size(), size_t{1});
                QTest::mouseClick(vehicles->button("Save"), Qt::LeftButton);
            });
            QTest::mouseClick(entry->findChild<QPushButton*>("OK"), Qt::LeftButton);
        });
        // Blocks in its modal dialogs; the pollers set up above act inside those event loops.
        gui::RunVehicleRecords(program.context, nullptr, "WVWZZZ1JZ3W386752");
        QCOMPARE(program.context.vehicles().size(), size_t{1});
        QCOMPARE(program.context.vehicles()[0].Name, std::string("Van"));
        QCOMPARE(program.context.vehicles()[0].BusType, 5);
        QCOMPARE(program.context.vehicles()[0].VIN, std::string("WVWZZZ1JZ3W386752"));
        QCOMPARE(test::QueryRows(program.dir.File("trip.db"), "SELECT Name, BusType FROM Vehicle"),
                 std::vector<std::string>{"Van|5"});
    }

    // Tab walks every control in reading order, and each is named by its caption.
    void everyControlIsReachedByTabAndNamedByItsCaption() {
        test::TestProgram program;
        program.Start();
        CSerialPort port;
        DeviceLink link(port, [] { return std::vector<std::string>{}; });
        gui::CSetupDlg setup(program.context, link, {});
        QCOMPARE(
            test::TabOrder(setup).mid(0, 18),
            (QStringList{"Update", "Device Info", "Clear Memory", "Set Device Clock", "Reset Device", "Braking",
                         "Acceleration", "Speed Bands", "Set Parameter", "Driver", "Vehicle", "Unit", "Device", "PID",
                         "Activity Log", "Firmware over USB HID...", "Reset Check Engine Light", "Enable LED"}));
        gui::CSetupSpeedBandDlg bands(program.context.settings(), program.reporter);
        QCOMPARE(test::TabOrder(bands),
                 (QStringList{"Speed Band 1 to", "Speed Band 2 to", "Speed Band 3 to", "OK", "Default", "Cancel"}));
        // Set to 0 before CUnitsDlg is built, so the click below lands on the choice already
        // selected.
        program.context.settings().Metric = 0;
        gui::CUnitsDlg units(program.context.settings(), program.reporter);
        QCOMPARE(test::TabOrder(units), (QStringList{"Metric", "Imperial", "Save", "Cancel"}));
        // A click on the choice already selected selects the other one.
        units.show();
        units.siChoice()->click();
        QVERIFY(units.metricChoice()->isChecked());
        QVERIFY(!units.siChoice()->isChecked());
        auto vehicles = gui::MakeVehicleRecords(program.context, nullptr);
        QCOMPARE(test::TabOrder(*vehicles),
                 (QStringList{"Vehicle", "New", "Delete", "Manufacturer", "Save", "Cancel"}));
    }

    // A dialog opens on its first field, never on OK or on a button that changes the logger.
    void dialogsOpenOnTheirFirstField() {
        test::TestProgram program;
        program.Start();
        CSerialPort port;
        DeviceLink link(port, [] { return std::vector<std::string>{}; });
        gui::CSetupDlg setup(program.context, link, {});
        setup.show();
        QVERIFY(QTest::qWaitForWindowActive(&setup));
        // Focus lands on Device Info although Update comes first in the tab order.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Device Info"));
        setup.hide();
        std::unique_ptr<gui::RecordEntryDlg> entry(gui::NewVehicleEntry("", {}, nullptr));
        // Off so closing never deletes the dialog the unique_ptr owns, which would then delete it
        // a second time.
        entry->setAttribute(Qt::WA_DeleteOnClose, false);
        entry->show();
        QVERIFY(QTest::qWaitForWindowActive(entry.get()));
        QCOMPARE(QApplication::focusWidget(), entry->Field(0));
        QStringList reached;
        for (int i = 0; i < 5; ++i) {
            reached << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(reached, (QStringList{"VIN", "Name", "Manufacturer", "OK", "Cancel"}));
    }

private:
    // Acts on the next modal dialog of that type once it shows (a modal dialog blocks the test).
    template <typename Dialog>
    static void WhenModal(std::function<void(Dialog*)> act) {
        // A heap timer with no parent, polling every 20 ms until the active modal widget is a
        // Dialog; act is copied into the handler, so it outlives this call.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, act] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // Stopped and queued for deletion before act runs, since act may open nested modal
            // loops in which further ticks would call it again.
            poll->stop();
            poll->deleteLater();
            act(dialog);
        });
        poll->start(20);
    }
};

// Creates the application and runs every slot in order; the .moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(SetupTest)
#include "SetupTest.moc"
