// The download and identification dialogs driven as a user drives them, against odrik-logger-sim on
// a pseudo-terminal. With ODRIK_SCREENSHOT_DIR set, the dialogs are also pictured there.
#include <signal.h>

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <mutex>

#include "LoggerSimProcess.h"
#include "TripFileWriter.h"
#include "core/app/HomeFolder.h"
#include "core/database/RecordMaintenance.h"
#include "core/device/CSerialPort.h"
#include "core/device/DeviceLink.h"
#include "core/session/ProgramContext.h"
#include "gui/app/COdrikDlg.h"
#include "gui/app/ProgramStyle.h"
#include "gui/download/CGetTripEndDlg.h"
#include "gui/download/CGetTriplogDlg.h"
#include "gui/pages/TripLogPage.h"
#include "gui/records/RecordEntryDlg.h"
#include "gui/widgets/FilterBar.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/TextTableView.h"
#include "support/TestSupport.h"

using namespace odrik;

namespace {

// Bounds a whole download or save run; the shorter limits below are the ones the tests actually
// assert.
constexpr int kRunTimeoutMs = 60000;  // generous, for a loaded machine

// Each table is read in a fixed order (ID or rowid), so rows from the dialog's database and the
// command line's database can be compared one by one.
const char* const kTripTables[] = {
    "SELECT * FROM TripLog ORDER BY ID",
    "SELECT * FROM TripFlow ORDER BY rowid",
    "SELECT * FROM FreezeFrame ORDER BY rowid",
    "SELECT * FROM DtcFrame ORDER BY rowid",
};

// The workers report from their own threads.
class LockedReporter final : public Reporter {
public:
    // Workers call this from their own threads while the test thread reads the lists, so both
    // sides take the same lock.
    void ShowMessage(std::string_view text, std::string_view /*caption*/) override {
        std::lock_guard guard(lock_);
        messages_.emplace_back(text);
    }
    // Records the question and always answers yes, so no run ever waits on a person.
    bool Confirm(std::string_view text) override {
        std::lock_guard guard(lock_);
        questions_.emplace_back(text);
        return true;
    }
    // Returns a copy made under the lock, so the caller never reads the vector while a worker is
    // appending.
    QStringList Messages() const {
        std::lock_guard guard(lock_);
        QStringList list;
        for (const auto& text : messages_) list << QString::fromStdString(text);
        return list;
    }
    QStringList Questions() const {
        std::lock_guard guard(lock_);
        QStringList list;
        for (const auto& text : questions_) list << QString::fromStdString(text);
        return list;
    }

private:
    // Declared mutable so that the const readers can still lock it.
    mutable std::mutex lock_;
    std::vector<std::string> messages_;
    std::vector<std::string> questions_;
};

// A home folder seeded as the program seeds it, its context started, and a link to a logger.
class Session {
public:
    // The ini is written before ResolveHomeFolder so the home folder picks it up. value() throws
    // when the folder cannot be resolved, which fails the test at once.
    explicit Session(const std::string& ini) {
        test::WriteFile(folder_.File("Odrik.ini"), ini);
        std::string error;
        home_ = ResolveHomeFolder(folder_.path(), error).value();
        context_ = std::make_unique<ProgramContext>(*home_, reporter_);
        context_->Start();
    }

    // Takes the port lock before connecting and returns false when the link cannot be opened.
    bool Connect(const std::string& linkPath) {
        auto lock = link_.LockPort();
        return link_.ConnectTo(lock, linkPath);
    }
    // Closes the port and marks the link disconnected under the same lock; the first test does
    // this before running the command line against the same link.
    void Disconnect() {
        auto lock = link_.LockPort();
        port_.Close();
        link_.SetConnected(false);
    }

    // Each call replaces the previous dialog. The callback counts filter refreshes, which the
    // tests compare: one per new vehicle or driver, and one per save.
    gui::CGetTriplogDlg* OpenDialog() {
        dialog_ = std::make_unique<gui::CGetTriplogDlg>(*context_, link_, [this] { ++filterRefreshes_; });
        dialog_->show();
        return dialog_.get();
    }

    ProgramContext& context() { return *context_; }
    LockedReporter& reporter() { return reporter_; }
    std::string Database() const { return home_->TripDatabasePath(); }
    // The table argument may carry a WHERE clause; "ActivityLog WHERE iActive = 3" becomes "SELECT
    // count(*) FROM ActivityLog WHERE iActive = 3".
    int Count(const std::string& table) const {
        return std::stoi(test::QueryRows(Database(), "SELECT count(*) FROM " + table).at(0));
    }
    int filterRefreshes() const { return filterRefreshes_; }
    const std::string& path() const { return folder_.path(); }

private:
    test::TempDir folder_;
    LockedReporter reporter_;
    std::optional<HomeFolder> home_;
    // Built from *home_ in the constructor, so it comes after home_.
    std::unique_ptr<ProgramContext> context_;
    CSerialPort port_;
    // Members are built in declaration order, so port_ exists before the link that takes it.
    DeviceLink link_{port_, [] { return std::vector<std::string>{}; }};
    int filterRefreshes_ = 0;
    std::unique_ptr<gui::CGetTriplogDlg> dialog_;  // goes first: its workers use all of the above
};

// Looks up a descendant by object name; when none matches, it warns with the name and returns
// nullptr.
template <typename Widget>
Widget* Find(QWidget* parent, const QString& name) {
    auto* widget = parent->findChild<Widget*>(name);
    if (!widget) qWarning() << "no widget named" << name;
    return widget;
}

// A failed check here returns from Click alone; the failure is recorded and the calling test goes
// on.
void Click(QWidget* parent, const QString& name) {
    auto* button = Find<QAbstractButton>(parent, name);
    QVERIFY(button);
    QVERIFY2(button->isEnabled(), qPrintable(name + " is disabled"));
    QTest::mouseClick(button, Qt::LeftButton);
}

// The dialog of that type the parent opened and shows now.
template <typename Dialog>
Dialog* Shown(QWidget* parent) {
    // Searches every descendant and returns the first one that is visible, or nullptr when none
    // is.
    for (auto* dialog : parent->findChildren<Dialog*>()) {
        if (dialog->isVisible()) return dialog;
    }
    return nullptr;
}

QString Cell(gui::CGetTriplogDlg* dialog, size_t row, size_t column) {
    return QString::fromStdString(dialog->model().Cell(row, column));
}

// The dialog counts as idle only when its actions are enabled and no identification dialog is
// open.
bool Idle(gui::CGetTriplogDlg* dialog) {
    return dialog->model().ActionsEnabled() && !Shown<gui::CGetTripEndDlg>(dialog);
}

// Closes the identification, when a run brought trips, as the user does with OK.
void WaitForEndOfRun(gui::CGetTriplogDlg* dialog, int timeoutMs) {
    // Only this first wait uses the given timeout; the wait for idle below uses the default QTRY
    // timeout.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->model().ActionsEnabled() || Shown<gui::CGetTripEndDlg>(dialog), timeoutMs);
    // The identification dialog appears only when the run brought trips to identify; OK answers it
    // as the user would.
    if (auto* identify = Shown<gui::CGetTripEndDlg>(dialog)) Click(identify, "OK");
    QTRY_VERIFY(Idle(dialog));
}

void Picture(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("ODRIK_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    // Pending paint events are processed first, so the picture shows the latest state of the
    // window.
    QApplication::processEvents();
    QVERIFY(widget->window()->grab().save(folder + QLatin1Char('/') + name));
}

// The idle state: Download, Delete, Save and Exit are enabled, and Cancel is disabled.
void ExpectIdleButtons(gui::CGetTriplogDlg* dialog) {
    for (const char* name : {"Download", "Delete", "Save", "Exit"}) {
        QVERIFY2(Find<QPushButton>(dialog, name)->isEnabled(), name);
    }
    QVERIFY(!Find<QPushButton>(dialog, "Cancel")->isEnabled());
}

// Wraps temporary paths in single quotes for the shell command line.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A download from a logger that sends at the line rate (a few seconds a sector), under way with
// its first trip listed.
struct PacedDownload {
    test::TempDir folder;
    // Built after folder, whose path it takes; the tests below depend on it sending slowly enough
    // that the run is still going when they act.
    test::LoggerSimProcess logger{folder.path(), {"--trips", "5", "--seed", "3", "--pace"}};
    Session session{""};
    gui::CGetTriplogDlg* dialog = nullptr;

    // A failed check inside Start returns only from Start, so every caller checks
    // currentTestFailed before going on.
    void Start() {
        QVERIFY(logger.Ready());
        QVERIFY(session.Connect(logger.Link()));
        dialog = session.OpenDialog();
        Click(dialog, "Download");
        QTRY_VERIFY_WITH_TIMEOUT(dialog->model().RowCount() >= 1, kRunTimeoutMs);
    }
};

}  // namespace

class DownloadDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test, so dialogs and pictures use the program's style.
    void initTestCase() { gui::ApplyProgramStyle(); }

    void downloadIdentifyAndSaveStoresWhatTheCommandLineStores() {
        test::TempDir folder;
        test::LoggerSimProcess logger(folder.path(), {"--trips", "3", "--seed", "3"});
        QVERIFY(logger.Ready());
        Session session("");
        QVERIFY(session.Connect(logger.Link()));
        auto* dialog = session.OpenDialog();
        // Import, Clear and the status line are hidden in this session, whose ini is empty; the
        // service-mode test shows Clear and the status line with Debug=1.
        QVERIFY(!Find<QToolButton>(dialog, "Import")->isVisible());
        QVERIFY(!Find<QPushButton>(dialog, "Clear")->isVisible());
        QVERIFY(!Find<QLabel>(dialog, "statusLine")->isVisible());

        Click(dialog, "Download");
        QTRY_VERIFY_WITH_TIMEOUT(Shown<gui::CGetTripEndDlg>(dialog), kRunTimeoutMs);
        auto* identify = Shown<gui::CGetTripEndDlg>(dialog);
        // While the identification dialog is open, the download dialog's own actions stay
        // disabled.
        QVERIFY(!dialog->model().ActionsEnabled());
        QCOMPARE(Find<QLabel>(identify, "line3")->text(), QStringLiteral("Trip 1 of 3"));
        const QString vin = QString::fromStdString(dialog->model().Records()[0].vin);
        QCOMPARE(Find<QLabel>(identify, "line5")->text(), QStringLiteral("VIN: ") + vin);
        auto* vehicleBox = Find<QComboBox>(identify, "Vehicle");
        auto* driverBox = Find<QComboBox>(identify, "Driver");
        // An unknown VIN leaves the vehicle choice empty, at index -1.
        QCOMPARE(vehicleBox->currentIndex(), -1);

        Click(identify, "New Vehicle");
        QTRY_VERIFY(Shown<gui::RecordEntryDlg>(identify));
        auto* entry = Shown<gui::RecordEntryDlg>(identify);
        // The new-vehicle entry starts with the trip's VIN filled in.
        QCOMPARE(Find<QLineEdit>(entry, "VIN")->text(), vin);
        QTest::keyClicks(Find<QLineEdit>(entry, "Name"), "Van");
        Click(entry, "OK");
        QTRY_VERIFY(!Shown<gui::RecordEntryDlg>(identify));
        QCOMPARE(vehicleBox->currentText(), QStringLiteral("Van"));  // made for this trip: chosen for it
        QCOMPARE(vehicleBox->itemText(vehicleBox->count() - 1), QStringLiteral("Van"));
        Click(identify, "New Driver");
        QTRY_VERIFY(Shown<gui::RecordEntryDlg>(identify));
        entry = Shown<gui::RecordEntryDlg>(identify);
        // A driver entry holds only the name field.
        QCOMPARE(entry->findChildren<QLineEdit*>().size(), 1);  // the name alone
        QTest::keyClicks(Find<QLineEdit>(entry, "Name"), "Ann");
        Click(entry, "OK");
        QTRY_VERIFY(!Shown<gui::RecordEntryDlg>(identify));
        // One refresh for the vehicle and one for the driver; the save below brings the count to
        // 3.
        QCOMPARE(session.filterRefreshes(), 2);
        QCOMPARE(driverBox->currentText(), QStringLiteral("Ann"));
        Picture(identify, "identification-dialog.png");
        // Apply to All gives every listed trip this vehicle and driver, which the loop then checks
        // on all three rows.
        Click(identify, "Apply to All");
        QTRY_VERIFY(Idle(dialog));
        QCOMPARE(dialog->model().RowCount(), size_t{3});
        for (size_t row = 0; row < 3; ++row) {
            QCOMPARE(Cell(dialog, row, kVehicleColumn), QStringLiteral("Van"));
            QCOMPARE(Cell(dialog, row, kDriverColumn), QStringLiteral("Ann"));
            QCOMPARE(Cell(dialog, row, kTripTypeColumn), QStringLiteral("New"));
        }
        Click(dialog, "Save");
        QTRY_VERIFY_WITH_TIMEOUT(Idle(dialog), kRunTimeoutMs);
        QCOMPARE(session.filterRefreshes(), 3);
        QCOMPARE(session.Count("TripLog"), 3);
        QCOMPARE(session.reporter().Messages(), QStringList());
        // A download from the dialog is logged as the logger's "Data downloaded" event.
        QCOMPARE(session.Count("ActivityLog WHERE iActive = 3"), 1);

        // The command line against the same logger, in a home of its own, stores the same rows.
        session.Disconnect();
        test::TempDir cliHome;
        // 2>&1 puts the command's errors into cli.out, which is shown when its status is not 0.
        const test::CommandRun cli =
            test::RunCommand(test::TestEnv("ODRIK_BIN_DIR") + "/odrik-cli --home " + Quoted(cliHome.path()) +
                             " download --port " + Quoted(logger.Link()) + " --vehicle Van --driver Ann 2>&1");
        QVERIFY2(cli.status == 0, cli.out.c_str());
        for (const char* table : kTripTables) {
            QCOMPARE(test::QueryRows(session.Database(), table), test::QueryRows(cliHome.File("trip.db"), table));
        }

        // Again: every trip is known, so nothing is asked for them, and Exit loses nothing.
        QVERIFY(session.Connect(logger.Link()));
        Click(dialog, "Download");
        // Every trip is already stored, so the rows are marked "Exist" and keep the vehicle they
        // were saved with.
        WaitForEndOfRun(dialog, kRunTimeoutMs);
        QCOMPARE(dialog->model().RowCount(), size_t{3});
        for (size_t row = 0; row < 3; ++row) {
            QCOMPARE(Cell(dialog, row, kTripTypeColumn), QStringLiteral("Exist"));
            QCOMPARE(Cell(dialog, row, kVehicleColumn), QStringLiteral("Van"));
        }
        Click(dialog, "Exit");
        QCOMPARE(session.reporter().Questions(), QStringList());
        QVERIFY(!dialog->isVisible());
    }

    // A logger that answers "busy" for ever after its first sector: the run ends by itself 10 s
    // later and says why, and the whole trips that arrived can be saved.
    void busyLoggerEndsTheRunWithTheWholeTripsToSave() {
        test::TempDir folder;
        // The simulator is made to answer busy; the run must end on its own well inside the 20 s
        // allowed below.
        test::LoggerSimProcess logger(
            folder.path(), {"--trips", "5", "--seed", "3", "--status-value", "2:1000000", "--status-from", "1"});
        QVERIFY(logger.Ready());
        Session session("");
        QVERIFY(session.Connect(logger.Link()));
        auto* dialog = session.OpenDialog();
        Click(dialog, "Download");
        QElapsedTimer took;
        took.start();
        WaitForEndOfRun(dialog, 20000);
        QVERIFY2(took.elapsed() < 20000, qPrintable(QString::number(took.elapsed())));
        ExpectIdleButtons(dialog);
        QVERIFY(session.reporter().Messages().contains("The logger stayed busy for 10 s. The download is incomplete."));
        const QString notice = Find<QLabel>(dialog, "notice")->text();
        QVERIFY2(notice.contains("stayed busy after 1 of") && notice.contains("can be saved"), qPrintable(notice));
        QVERIFY(dialog->model().RowCount() >= 1);
    }

    void unpluggedLoggerLeavesTheDialogIdleWithTheWholeTripsToSave() {
        PacedDownload run;
        run.Start();
        if (QTest::currentTestFailed()) return;
        // The bindings are references into run, so the objects stay alive until the end of the
        // test.
        auto& [folder, logger, session, dialog] = run;
        QVERIFY(!dialog->model().ActionsEnabled());
        QVERIFY(Find<QPushButton>(dialog, "Cancel")->isEnabled());

        // Once signalled, the simulator stops sending; the run must end and go idle within 12 s.
        logger.Signal(SIGUSR1);
        QElapsedTimer took;
        took.start();
        WaitForEndOfRun(dialog, 12000);
        QVERIFY2(took.elapsed() < 12000, qPrintable(QString::number(took.elapsed())));
        ExpectIdleButtons(dialog);
        QVERIFY(session.reporter().Messages().contains("The device stopped sending. The download is incomplete."));
        const QString notice = Find<QLabel>(dialog, "notice")->text();
        QVERIFY2(notice.contains("stopped sending") && notice.contains("can be saved"), qPrintable(notice));
        // integrity_check returns the single row "ok" when the database is sound after the
        // interrupted run.
        QCOMPARE(test::QueryRows(session.Database(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        QCOMPARE(session.Count("TripLog"), 0);

        const size_t rows = dialog->model().RowCount();
        // Some trips arrived before the stop, but not all five.
        QVERIFY(rows >= 1 && rows < 5);
        Click(dialog, "Save");
        QTRY_VERIFY_WITH_TIMEOUT(Idle(dialog), kRunTimeoutMs);
        QCOMPARE(session.Count("TripLog"), static_cast<int>(rows));
        // Saving must leave no TripFlow rows without a matching TripLog trip.
        QCOMPARE(session.Count("TripFlow WHERE tripID NOT IN (SELECT ID FROM TripLog)"), 0);
    }

    void cancelEndsTheRunAtOnce() {
        PacedDownload run;
        run.Start();
        if (QTest::currentTestFailed()) return;
        auto& [folder, logger, session, dialog] = run;
        // The bar's words change with each sector; wait for the next to see the time left.
        QTRY_VERIFY_WITH_TIMEOUT(Find<QLabel>(dialog, "progressText")->text().contains(" left"), kRunTimeoutMs);
        const QString progress = Find<QLabel>(dialog, "progressText")->text();
        // The expected form is, for example, "Read 3 of 40 sectors, about 1:05 left".
        QVERIFY2(QRegularExpression(R"(^Read \d+ of \d+ sectors, about \d+:\d\d left$)").match(progress).hasMatch(),
                 qPrintable(progress));
        Picture(dialog, "download-dialog-running.png");

        QElapsedTimer took;
        took.start();
        Click(dialog, "Cancel");
        // Cancel must bring the dialog back to idle within 3 s, with no message shown and nothing
        // stored.
        WaitForEndOfRun(dialog, 3000);
        QVERIFY2(took.elapsed() < 3000, qPrintable(QString::number(took.elapsed())));
        ExpectIdleButtons(dialog);
        QVERIFY2(Find<QLabel>(dialog, "notice")->text().startsWith("Download cancelled after"),
                 qPrintable(Find<QLabel>(dialog, "notice")->text()));
        Picture(dialog, "download-dialog-cancelled.png");
        QCOMPARE(session.reporter().Messages(), QStringList());
        QCOMPARE(session.Count("TripLog"), 0);
    }

    // Trips arriving one after another are added to the list: the row the user chose stays chosen,
    // and the list keeps the order the user sorted it in.
    void arrivingTripsKeepTheUsersSelectionAndOrder() {
        PacedDownload run;
        run.Start();
        if (QTest::currentTestFailed()) return;
        auto* list = run.dialog->findChild<gui::TextTableView*>();
        QVERIFY(list);
        const size_t before = run.dialog->model().RowCount();
        // Sorted with the highest trip number first, trip 1 sits at the bottom of the view.
        list->sortByColumn(kTripNumberColumn, Qt::DescendingOrder);
        list->SelectTableRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(run.dialog->model().RowCount() > before, kRunTimeoutMs);
        // SelectedRows still reports 0 after more trips arrive, while the current index is on the
        // view's last row, which shows trip 1.
        QCOMPARE(list->SelectedRows(), std::vector<size_t>{0});
        const int rows = list->model()->rowCount();
        QCOMPARE(list->model()->index(rows - 1, kTripNumberColumn).data().toString(), QStringLiteral("1"));
        QCOMPARE(list->currentIndex().row(), rows - 1);
        Picture(run.dialog, "download-dialog-sorted.png");
        // Cancels the slow run so the test ends without waiting for the rest of the trips.
        Click(run.dialog, "Cancel");
        WaitForEndOfRun(run.dialog, kRunTimeoutMs);
    }

    void downloadWithoutALoggerSaysSoAndStaysIdle() {
        Session session("");
        auto* dialog = session.OpenDialog();
        Click(dialog, "Download");
        // With no link connected, the run ends at once with "Device Disconnected" and leaves the
        // progress text empty.
        QTRY_VERIFY(dialog->model().ActionsEnabled());
        QCOMPARE(session.reporter().Messages(), QStringList{"Device Disconnected"});
        ExpectIdleButtons(dialog);
        QCOMPARE(Find<QLabel>(dialog, "progressText")->text(), QString());
    }

    // The main path in the window: the logger found on its link, Download, a vehicle created for
    // every trip, Save; the pages' filters list the vehicle at once and their next Search finds the
    // trips.
    void mainPathFromTheWindowToThePages() {
        test::TempDir folder;
        test::LoggerSimProcess logger(folder.path(), {"--trips", "2", "--seed", "5"});
        QVERIFY(logger.Ready());
        // The Ports entry lets the presence monitor find the simulator's link.
        Session session("[Device]\nPorts=" + logger.Link() + "\n");
        // The pages open on a day without trips; the logger's are from March 2024.
        gui::COdrikDlg window(session.context(), {20261216, 20261216});
        window.show();
        QVERIFY(!window.tripLogPage()->listPage()->emptyHint()->text().isEmpty());
        window.StartPresenceMonitor();
        // The title ends with "Device Connected" once the monitor has found the logger.
        QTRY_VERIFY_WITH_TIMEOUT(window.titleLine().endsWith("Device Connected"), 20000);

        // The seventh toolbar item opens the download dialog, which the following Shown check
        // confirms.
        QTest::mouseClick(window.toolbarItems()[6], Qt::LeftButton);
        auto* dialog = Shown<gui::CGetTriplogDlg>(&window);
        QVERIFY(dialog);
        Click(dialog, "Download");
        QTRY_VERIFY_WITH_TIMEOUT(Shown<gui::CGetTripEndDlg>(dialog), kRunTimeoutMs);
        auto* identify = Shown<gui::CGetTripEndDlg>(dialog);
        Click(identify, "New Vehicle");
        QTRY_VERIFY(Shown<gui::RecordEntryDlg>(identify));
        auto* entry = Shown<gui::RecordEntryDlg>(identify);
        QTest::keyClicks(Find<QLineEdit>(entry, "Name"), "Van");
        Click(entry, "OK");
        QTRY_VERIFY(!Shown<gui::RecordEntryDlg>(identify));
        // The trip-log filters list the new vehicle right away, before anything is saved.
        const auto& vehicles = window.model().tripLog().filters().vehicle.entries;
        QVERIFY(std::find(vehicles.begin(), vehicles.end(), "Van") != vehicles.end());
        // Made for the trip shown, the new vehicle is its choice.
        QCOMPARE(Find<QComboBox>(identify, "Vehicle")->currentText(), QStringLiteral("Van"));
        Click(identify, "Apply to All");
        QTRY_VERIFY(Idle(dialog));
        Click(dialog, "Save");
        QTRY_VERIFY_WITH_TIMEOUT(Idle(dialog), kRunTimeoutMs);
        Click(dialog, "Exit");
        QVERIFY(!dialog->isVisible());
        // The logger's two trips carry two VINs, and no driver was chosen: both asked, both answered yes.
        QCOMPARE(session.reporter().Questions(),
                 (QStringList{"These trips come from more than one car (their VINs differ). Give all of them this "
                              "vehicle and driver?",
                              "2 of the trips to save have no vehicle or no driver. Save them all the same?"}));

        // Without a search, the pages show the period of the saved trips.
        QVERIFY(window.homePage()->list()->model()->rowCount() > 0);
        // The second toolbar item shows the trip-log page, whose dates now span the saved trips'
        // month.
        QTest::mouseClick(window.toolbarItems()[1], Qt::LeftButton);
        gui::ListPage* tripLog = window.tripLogPage()->listPage();
        QCOMPARE(tripLog->list()->model()->rowCount(), 2);
        QCOMPARE(window.model().tripLog().trips().at(0).Vehicle, std::string("Van"));
        QCOMPARE(tripLog->filterBar()->fromEdit()->date().toString(Qt::ISODate).left(7), QStringLiteral("2024-03"));
        QVERIFY(tripLog->emptyHint()->text().isEmpty());
    }

    void serviceModeImportsATripFileAndChoosesTheVehicleOfAKnownVin() {
        const std::string knownVin = "WVWZZZ1KZ8W000001";
        sim::FlashImage flash;
        flash.AddTrip(
            sim::TripBuilder().Start({2024, 3, 4, 8, 0, 0}).Vin(knownVin).Speeds(std::vector<int>(30, 40)).End());
        flash.AddTrip(sim::TripBuilder().Start({2024, 3, 4, 9, 0, 0}).NoVin().Speeds(std::vector<int>(30, 40)).End());
        Session session("[SysConfig]\nDebug=1\n");
        const std::string tripFile = session.path() + "/trips.dat";
        std::string error;
        QVERIFY2(flash.WriteTripFile(tripFile, error), error.c_str());
        // The vehicle is stored under ID 1 and also added to the context's in-memory list, so the
        // dialog finds its VIN.
        QCOMPARE(InsertVehicle(session.context().database(), 1, knownVin, "Golf", 0), 1);
        session.context().vehicles().push_back({1, knownVin, "Golf", 0});

        auto* dialog = session.OpenDialog();
        // Replaces the file picker, so Import reads the trip file just written without showing a
        // dialog.
        dialog->SetImportFileAsker([&] { return std::optional<QString>(QString::fromStdString(tripFile)); });
        QVERIFY(Find<QPushButton>(dialog, "Clear")->isVisible());
        QVERIFY(Find<QLabel>(dialog, "statusLine")->isVisible());
        QCOMPARE(Find<QToolButton>(dialog, "Import")->accessibleName(), QStringLiteral("Import"));

        Click(dialog, "Import");
        QTRY_VERIFY_WITH_TIMEOUT(Shown<gui::CGetTripEndDlg>(dialog), kRunTimeoutMs);
        auto* identify = Shown<gui::CGetTripEndDlg>(dialog);
        auto* vehicleBox = Find<QComboBox>(identify, "Vehicle");
        // The first trip's VIN matches the stored vehicle, so Golf is chosen without asking.
        QCOMPARE(vehicleBox->currentText(), QStringLiteral("Golf"));
        // Apply handles one trip at a time; the second trip has no VIN, so it shows "VIN: " and no
        // vehicle is chosen.
        Click(identify, "Apply");
        QCOMPARE(Find<QLabel>(identify, "line5")->text(), QStringLiteral("VIN: "));
        QCOMPARE(vehicleBox->currentIndex(), -1);
        QCOMPARE(vehicleBox->currentText(), QString());
        Click(identify, "Apply");
        QTRY_VERIFY(Idle(dialog));
        QCOMPARE(Cell(dialog, 0, kVehicleColumn), QStringLiteral("Golf"));
        QCOMPARE(Cell(dialog, 1, kVehicleColumn), QString());
        // The status line reports the trips that were read and dealt with from the file.
        QCOMPARE(Find<QLabel>(dialog, "statusLine")->text(), QStringLiteral("Trip Num=0,Read Trip=2,Deal Trip=2"));

        Click(dialog, "Save");
        QTRY_VERIFY_WITH_TIMEOUT(Idle(dialog), kRunTimeoutMs);
        QCOMPARE(session.Count("TripLog"), 2);
        // Clear empties the stored trips and their flow rows, but the dialog's list keeps its two
        // rows.
        Click(dialog, "Clear");
        QCOMPARE(session.Count("TripLog"), 0);
        QCOMPARE(session.Count("TripFlow"), 0);
        QCOMPARE(dialog->model().RowCount(), size_t{2});  // the lists stay as they are
        QCOMPARE(session.reporter().Messages(), QStringList());
    }
};

QTEST_MAIN(DownloadDialogTest)
#include "DownloadDialogTest.moc"
