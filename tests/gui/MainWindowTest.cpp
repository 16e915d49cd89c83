/*
 * Drives the main window COdrikDlg over a TestProgram: its title and connection state, the eight
 * toolbar items with the pages they switch or the signals they raise, the Setup page leading to
 * the Activity Log, presence found over a simulator's serial link and over fake HID events, and
 * the frameless title bar's buttons. Clicks that open a modal page return only after a short timer
 * has found the active modal widget and closed or answered it.
 */
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "LoggerSimProcess.h"
#include "core/device/FakeHidTransport.h"
#include "gui/app/COdrikDlg.h"
#include "gui/app/TitleBar.h"
#include "gui/setup/CSetupDlg.h"
#include "support/TestProgram.h"

using namespace odrik;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheTitleAndTheEightToolbarItems() {
        test::TestProgram program;
        program.Start();
        gui::COdrikDlg window(program.context);
        window.show();
        // A freshly started window says Disconnected; titleLine is expected to match the window
        // title exactly.
        QCOMPARE(window.windowTitle(), QStringLiteral("ODRIK Vehicle Monitor  V1.2  --- Device Disconnected"));
        QCOMPARE(window.titleLine(), window.windowTitle());
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QStringList items;
        for (auto* item : window.toolbarItems()) items << item->text();
        QCOMPARE(items, (QStringList{"Home", "Trip Log", "Diagnostic", "Setup", "Fuel Entry", "Scorecard", "Download",
                                     "Help"}));
        // Only the suffix changes with the connection state.
        window.SetConnected(true);
        QCOMPARE(window.windowTitle(), QStringLiteral("ODRIK Vehicle Monitor  V1.2  --- Device Connected"));
    }

    // The program is not started here; switching pages needs no start-up.
    void switchingPagesKeepsThemAndChecksTheirItem() {
        test::TestProgram program;
        gui::COdrikDlg window(program.context);
        QCOMPARE(window.currentPage(), gui::COdrikDlg::HomePage);
        QWidget* tripLog = window.page(gui::COdrikDlg::TripLogPage);
        // Item 1 is Trip Log, by the order checked in the first test.
        QTest::mouseClick(window.toolbarItems()[1], Qt::LeftButton);
        QCOMPARE(window.currentPage(), gui::COdrikDlg::TripLogPage);
        QVERIFY(window.toolbarItems()[1]->isChecked());
        QVERIFY(!window.toolbarItems()[0]->isChecked());
        QTest::mouseClick(window.toolbarItems()[0], Qt::LeftButton);
        QCOMPARE(window.page(gui::COdrikDlg::TripLogPage), tripLog);  // hidden, not recreated
        // The spies count the signals raised by Setup (item 3) and Download (item 6).
        QSignalSpy setup(&window, &gui::COdrikDlg::setupRequested);
        QSignalSpy download(&window, &gui::COdrikDlg::downloadRequested);
        // Setup opens its modal page; it is closed as soon as it shows.
        QTimer closeSetup;
        QObject::connect(&closeSetup, &QTimer::timeout, [] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
        });
        closeSetup.start(20);
        // Returns once the timer has rejected the Setup page.
        QTest::mouseClick(window.toolbarItems()[3], Qt::LeftButton);
        closeSetup.stop();
        QTest::mouseClick(window.toolbarItems()[6], Qt::LeftButton);
        QCOMPARE(setup.count(), 1);
        QCOMPARE(download.count(), 1);
        // Neither Setup nor Download moves the window off the Home page.
        QCOMPARE(window.currentPage(), gui::COdrikDlg::HomePage);
    }

    // The Activity Log, outside the toolbar's eight items, is reached from the Setup page.
    void setupPageShowsTheActivityLog() {
        test::TestProgram program;
        gui::COdrikDlg window(program.context);
        QTimer pressActivityLog;
        // The timer stops itself once the Setup page is up, so Activity Log is pressed only once.
        QObject::connect(&pressActivityLog, &QTimer::timeout, [&pressActivityLog] {
            auto* setup = qobject_cast<gui::CSetupDlg*>(QApplication::activeModalWidget());
            if (!setup) return;
            pressActivityLog.stop();
            QTest::mouseClick(setup->button(QStringLiteral("Activity Log")), Qt::LeftButton);
        });
        pressActivityLog.start(20);
        QTest::mouseClick(window.toolbarItems()[3], Qt::LeftButton);
        // Pressing Activity Log both closes the Setup page and switches the window's page.
        QCOMPARE(window.currentPage(), gui::COdrikDlg::ActivityLogPage);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The title follows the presence monitor: the simulator's link named in Odrik.ini is found, and
    // missed once the simulator has gone.
    void titleFollowsTheLoggerOnItsLink() {
        test::TempDir simFolder;
        // Held in a unique_ptr so reset can end the simulator partway through the test.
        auto sim = std::make_unique<test::LoggerSimProcess>(simFolder.path(), std::vector<std::string>{});
        QVERIFY(sim->Ready());
        test::TestProgram program;
        // The simulator's link is written before Start so the program reads it at start-up.
        test::WritePortsSetting(program.dir.path(), sim->Link());
        program.Start();
        gui::COdrikDlg window(program.context);
        window.StartPresenceMonitor();
        // Allows up to 20 s for the monitor to find the logger, and again below to miss it.
        QTRY_COMPARE_WITH_TIMEOUT(window.titleLine(),
                                  QStringLiteral("ODRIK Vehicle Monitor  V1.2  --- Device Connected"), 20000);
        sim.reset();
        QTRY_COMPARE_WITH_TIMEOUT(window.titleLine(),
                                  QStringLiteral("ODRIK Vehicle Monitor  V1.2  --- Device Disconnected"), 20000);
    }

    // The logger's HID interface coming and going shows in the title; the last event wins against
    // the serial state.
    void titleShowsTheLoggersHidArrivalAndRemoval() {
        test::TestProgram program;
        program.Start();
        // The window takes ownership; the reference is kept to drive the fake after the move.
        auto owned = std::make_unique<test::FakeHidTransport>();
        test::FakeHidTransport& transport = *owned;
        gui::COdrikDlg window(program.context, {}, nullptr, std::move(owned));
        const QString base = QStringLiteral("ODRIK Vehicle Monitor  V1.2");
        const QString disconnected = base + QStringLiteral("  --- Device Disconnected");
        QCOMPARE(window.titleLine(), disconnected);
        using Kind = HidInterfaceEvent::Kind;
        // An interface with other ids than the logger's, so its arrival must leave the title
        // alone.
        transport.interfaces.push_back({{"/dev/hidraw0", 0x046D, 0xC52B}});
        window.OnHidEvent({Kind::kArrival, "/dev/hidraw0"});  // another device
        QCOMPARE(window.titleLine(), disconnected);
        transport.AddLogger("/dev/hidraw4");
        window.OnHidEvent({Kind::kArrival, "/dev/hidraw4"});
        // The HID arrival has its own suffix, not the serial one.
        QCOMPARE(window.titleLine(), base + QStringLiteral(" --- Device connected!"));
        window.SetConnected(false);  // the serial monitor's later word wins
        QCOMPARE(window.titleLine(), disconnected);
        // A second arrival while the device is open changes nothing, so the serial state still
        // shows.
        window.OnHidEvent({Kind::kArrival, "/dev/hidraw4"});  // already open: nothing
        QCOMPARE(window.titleLine(), disconnected);
        window.SetConnected(true);
        // The removal names the path in another case and still takes the device away.
        window.OnHidEvent({Kind::kRemoval, "/dev/HIDRAW4"});
        QCOMPARE(window.titleLine(), disconnected);
        QVERIFY(!window.hidDevice().present());
    }

    void windowButtonsMaximizeRestoreAndClose() {
        test::TestProgram program;
        gui::COdrikDlg window(program.context);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A known normal size, to compare with after restoring.
        window.resize(760, 560);
        const QRect normal = window.geometry();
        gui::TitleBar* bar = window.titleBar();
        QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton);
        QVERIFY(window.isWindowMaximized());
        // Maximized, the window fills the screen's available area.
        QCOMPARE(window.geometry(), window.screen()->availableGeometry());
        QCOMPARE(bar->maximizeButton()->accessibleName(), QStringLiteral("Restore"));
        // A double click on the window's background restores it.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 10));
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 10));
        QVERIFY(!window.isWindowMaximized());
        QCOMPARE(window.geometry(), normal);
        QCOMPARE(bar->maximizeButton()->accessibleName(), QStringLiteral("Maximize"));
        // Closing through the title bar rejects the dialog.
        QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
