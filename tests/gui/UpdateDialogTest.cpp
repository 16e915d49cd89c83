// The Update dialog against the simulated logger's boot loader, and how the Setup page opens it.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "LoggerSimProcess.h"
#include "TabOrderSupport.h"
#include "core/device/CSerialPort.h"
#include "core/device/DeviceLink.h"
#include "gui/app/ProgramStyle.h"
#include "gui/setup/CSetupDlg.h"
#include "gui/setup/CSetupUpdate.h"
#include "support/TestProgram.h"

using namespace odrik;

namespace {

// Options are taken by value, so the caller's list is left as it was.
std::vector<std::string> InBootLoader(std::vector<std::string> options, bool bootLoader) {
    if (bootLoader) options.push_back("--boot");
    return options;
}

// odrik-logger-sim and the program's link to it, connected; in its boot loader unless told.
struct Logger {
    // The members are built in declaration order: sim needs folder's path, and link's lambda hands
    // it sim.Link() as the port list whenever the link asks.
    explicit Logger(bool bootLoader, std::vector<std::string> options = {})
        : sim(folder.path(), InBootLoader(std::move(options), bootLoader)),
          link(port, [this] { return std::vector<std::string>{sim.Link()}; }) {}
    // A dialog closed in the middle of its work leaves the work to end on its own, using the link.
    ~Logger() { gui::DeviceJob::WaitForAbandoned(); }

    // Returns false without touching the port if the simulator never got ready; FindDevice runs
    // while the port lock is held.
    bool Connect() {
        if (!sim.Ready()) return false;
        auto lock = link.LockPort();
        return link.FindDevice(lock);
    }

    // The declaration order here is the construction order that the constructor's initialisers
    // rely on.
    test::TempDir folder;
    test::LoggerSimProcess sim;
    CSerialPort port;
    DeviceLink link;
};

// With ODRIK_SCREENSHOT_DIR set, the dialog is pictured there.
void Picture(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("ODRIK_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    // Lets pending repaints land before the grab.
    QApplication::processEvents();
    QVERIFY(widget->window()->grab().save(folder + QLatin1Char('/') + name));
}

std::string WriteImage(const test::TempDir& folder, size_t size) {
    std::string image(size, '\0');
    // Byte i holds i × 5 cut to 8 bits; for example, i = 52 gives 260, which becomes 4. The
    // pattern repeats every 256 bytes, so a shifted or truncated copy does not match.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 5);
    test::WriteFile(folder.File("new.bin"), image);
    return image;
}

// Waits up to 30 s; returns false if the dialog is still busy by then.
bool Idle(gui::DeviceDialog& dialog) {
    return QTest::qWaitFor([&] { return !dialog.busy(); }, 30000);
}

}  // namespace

class UpdateDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gui::ApplyProgramStyle(); }

    void updateSendsTheImageWithProgressAndKeepsTheLogBehindDetails() {
        Logger logger(true);
        QVERIFY(logger.Connect());
        test::TestProgram program;
        program.Start();
        gui::CSetupUpdate dialog(logger.link, program.reporter, program.context.database());
        // "____" is shown until the dialog's own version read has finished.
        QCOMPARE(dialog.versionText("HD Version:"), QStringLiteral("____"));
        QVERIFY(Idle(dialog));
        QCOMPARE(dialog.versionText("HD Version:"), QStringLiteral("V1.2"));
        QCOMPARE(dialog.versionText("SW Version:"), QStringLiteral("V1.0"));
        QCOMPARE(test::AccessibleName(dialog.findChild<QLabel*>("HD Version:")), QStringLiteral("V1.2"));

        const std::string image = WriteImage(logger.folder, 1000);
        // Replacing chooseImage supplies the file without a file dialog.
        dialog.chooseImage = [&] { return QString::fromStdString(logger.folder.File("new.bin")); };
        dialog.show();
        QVERIFY(!dialog.logList()->isVisible());
        dialog.findChild<QPushButton*>("Update")->click();
        QVERIFY(dialog.busy());
        QVERIFY(Idle(dialog));
        // QTRY lets the bar catch up after busy clears.
        QTRY_COMPARE(dialog.progressBar()->value(), 4);
        QCOMPARE(dialog.progressBar()->maximum(), 4);
        // The simulator's stored firmware must be the exact bytes sent.
        QCOMPARE(test::ReadFile(logger.folder.path() + "/state/firmware.bin"), image);
        QCOMPARE(program.reporter.messages.size(), size_t{1});
        QCOMPARE(program.reporter.messages[0].text, std::string("Update Done!"));
        QCOMPARE(dialog.logList()->count(), static_cast<int>(dialog.model().log().size()));
        QCOMPARE(dialog.logList()->item(dialog.logList()->count() - 1)->text(),
                 QStringLiteral("The image has been read completely."));
        dialog.detailsButton()->click();
        QVERIFY(dialog.logList()->isVisible());
        QCOMPARE(test::TabOrder(dialog), (QStringList{"Details", "Update log", "Update", "OK"}));
    }

    // In the middle of an update Enter does nothing and OK asks first; a yes stops the update and
    // closes the dialog; the logger keeps no image.
    void okStopsARunningUpdateOnlyOnceTheUserSaysSo() {
        Logger logger(true, {"--pace"});
        QVERIFY(logger.Connect());
        test::TestProgram program;
        program.Start();
        // A 30000-byte image keeps the update running long enough to be interrupted at 40.
        WriteImage(logger.folder, 30000);
        auto dialog = std::make_unique<gui::CSetupUpdate>(logger.link, program.reporter, program.context.database());
        QVERIFY(Idle(*dialog));
        dialog->chooseImage = [&] { return QString::fromStdString(logger.folder.File("new.bin")); };
        dialog->show();
        dialog->detailsButton()->click();
        dialog->findChild<QPushButton*>("Update")->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->progressBar()->value() >= 40, 20000);
        Picture(dialog.get(), QStringLiteral("update-dialog.png"));
        QVERIFY(dialog->busy());
        // Return and Enter are sent both to the dialog and to the log list; none of them may close
        // it or ask anything.
        for (QWidget* focus : {static_cast<QWidget*>(dialog.get()), static_cast<QWidget*>(dialog->logList())}) {
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClick(focus, Qt::Key_Enter);
        }
        QVERIFY(dialog->isVisible());
        QVERIFY(program.reporter.questions.empty());
        // Refused, both OK and Escape ask and leave the update running, giving two identical
        // questions.
        program.reporter.confirmAnswer = false;
        dialog->findChild<QPushButton*>("OK")->click();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->busy());
        QCOMPARE(
            program.reporter.questions,
            (std::vector<std::string>(2, "Stop the update? The logger keeps no program until an update completes.")));
        program.reporter.confirmAnswer = true;
        dialog->findChild<QPushButton*>("OK")->click();
        QVERIFY(!dialog->isVisible());
        dialog.reset();  // does not wait for the worker
        // Waits for the abandoned worker before the checks, so nothing is still writing.
        gui::DeviceJob::WaitForAbandoned();
        QCoreApplication::processEvents();
        QVERIFY(program.reporter.messages.empty());
        // The stopped update leaves no image on the logger and reports no message.
        QVERIFY(!QFile::exists(QString::fromStdString(logger.folder.path() + "/state/firmware.bin")));
    }

    // The Setup page's Update: 215 in user mode; in the boot loader its dialog, with the presence
    // monitor paused while it is open.
    void setupPageOpensTheUpdateOnlyInTheBootLoader() {
        test::TestProgram program;
        program.Start();
        // Both modes run in one program; messages are cleared each round so the user-mode check
        // sees only its own message.
        for (const bool bootLoader : {false, true}) {
            Logger logger(bootLoader);
            QVERIFY(logger.Connect());
            program.reporter.messages.clear();
            gui::CSetupDlg setup(program.context, logger.link, {});
            bool opened = false;
            bool pausedWhileOpen = false;
            // Replacing runDialog keeps the dialog from running modally and records, while it is
            // open, which dialog it is and whether the monitor is paused.
            setup.runDialog = [&](QDialog& dialog) {
                opened = qobject_cast<gui::CSetupUpdate*>(&dialog) != nullptr;
                pausedWhileOpen = logger.link.pauseMonitor();
            };
            setup.button("Update")->click();
            QCOMPARE(opened, bootLoader);
            QCOMPARE(pausedWhileOpen, bootLoader);
            // After the dialog returns, the monitor is running again in both modes.
            QVERIFY(!logger.link.pauseMonitor());
            if (!bootLoader) {
                QCOMPARE(program.reporter.messages.size(), size_t{1});
                QCOMPARE(program.reporter.messages[0].text,
                         std::string("In user mode! Please disconnect the device and retry."));
            }
        }
    }
};

QTEST_MAIN(UpdateDialogTest)
#include "UpdateDialogTest.moc"
