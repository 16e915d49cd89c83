// The firmware over USB HID from the Setup page: its dialog counts the blocks as they go, Cancel
// stops before the next block, and the window keeps working meanwhile.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "core/device/CSerialPort.h"
#include "core/device/DeviceLink.h"
#include "core/device/FakeHidTransport.h"
#include "core/device/HidDevice.h"
#include "gui/app/ProgramStyle.h"
#include "gui/setup/CSetupDlg.h"
#include "gui/setup/HidFlashDlg.h"
#include "support/TestProgram.h"

using namespace odrik;
using namespace std::chrono_literals;

namespace {

// With ODRIK_SCREENSHOT_DIR set, the dialog is pictured there.
void Picture(QWidget* widget, const QString& name) {
    // Does nothing unless the variable is set; processing events first lets pending layout and
    // painting land before the grab.
    const QString folder = qEnvironmentVariable("ODRIK_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    QVERIFY(widget->window()->grab().save(folder + QLatin1Char('/') + name));
}

// Flattens the recorded messages to their texts so a whole run can be compared against one vector.
std::vector<std::string> Texts(const test::RecordingReporter& reporter) {
    std::vector<std::string> texts;
    for (const auto& message : reporter.messages) texts.push_back(message.text);
    return texts;
}

}  // namespace

class HidFlashDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Applies the program's style once, before any test, so the dialog looks as it does in the
    // program.
    void initTestCase() { gui::ApplyProgramStyle(); }

    void flashCountsItsBlocksAndCancelStopsBeforeTheNextOne() {
        test::TestProgram program;
        program.Start();
        test::FakeHidTransport transport;
        transport.AddLogger("/dev/hidraw4");
        // Each send takes 30 ms, so 64 blocks need about 1.9 s, which leaves time to watch
        // progress and cancel midway.
        transport.sendTime = 30ms;
        HidDevice hid(transport);
        QVERIFY(hid.Find());
        // 2048 bytes, which the dialog counts as 64 blocks (maximum checked below), so 32 bytes a
        // block.
        test::WriteFile(program.dir.File("image.bin"), std::string(64 * 32, '\x5A'));
        CSerialPort port;
        DeviceLink link(port, [] { return std::vector<std::string>{}; });
        gui::CSetupDlg setup(program.context, link, {});
        // These hooks give the page this device and this image instead of searching or asking for
        // a file.
        setup.hidDevice = &hid;
        setup.chooseHidImage = [&] { return QString::fromStdString(program.dir.File("image.bin")); };
        int ticks = 0;
        QTimer clock;
        // A 10 ms timer counting ticks shows whether the event loop keeps turning while blocks are
        // sent.
        connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
        clock.start(10);
        size_t sentWhenCancelled = 0;
        // The page hands its dialog to this hook; the checks and the Cancel click happen while the
        // flash runs.
        setup.runDialog = [&](QDialog& shown) {
            auto& dialog = dynamic_cast<gui::HidFlashDlg&>(shown);
            dialog.show();
            // Waits until at least three blocks are counted, so the flash is truly under way.
            QTRY_VERIFY(dialog.progressBar()->value() >= 3);
            QCOMPARE(dialog.progressBar()->maximum(), 64);
            // The window keeps running its events while the blocks go.
            const int ticksBefore = ticks;
            QTRY_VERIFY(ticks > ticksBefore + 3);
            QVERIFY(dialog.busy());
            QVERIFY(dialog.progressLine()->text().startsWith(QStringLiteral("Blocks sent: ")));
            QCOMPARE(dialog.progressLine()->accessibleName(), dialog.progressLine()->text());
            QVERIFY(dialog.cancelButton()->isEnabled());
            Picture(&dialog, QStringLiteral("hid-flash-dialog.png"));
            // Sends counted just before Cancel set the bound below: the block in flight plus one
            // more begun meanwhile.
            sentWhenCancelled = transport.sends;
            dialog.cancelButton()->click();
            QTRY_VERIFY(!dialog.isVisible());
        };
        // Returns only after the hook has seen the dialog close.
        setup.button("Firmware over USB HID...")->click();
        // At most the block on its way when Cancel came, and one more begun meanwhile.
        QVERIFY(transport.sent.size() <= sentWhenCancelled + 2);
        // Cancel must stop short of the whole image.
        QVERIFY(transport.sent.size() < 64);
        // The message reports the number of blocks actually sent.
        QCOMPARE(Texts(program.reporter),
                 std::vector<std::string>{"The update was cancelled after " + std::to_string(transport.sent.size()) +
                                          " of 64 blocks. The logger keeps no program until an update completes."});

        // Run to its end: every block counted.
        transport.sendTime = 0ms;
        // Clearing both the sends and the messages lets the second run be counted from zero; with
        // no send time it runs straight through.
        transport.sent.clear();
        program.reporter.messages.clear();
        // This hook only waits for the dialog to close by itself after the last block.
        setup.runDialog = [](QDialog& shown) {
            auto& dialog = dynamic_cast<gui::HidFlashDlg&>(shown);
            dialog.show();
            QTRY_VERIFY(!dialog.isVisible());
            QCOMPARE(dialog.progressLine()->text(), QStringLiteral("Blocks sent: 64 of 64"));
        };
        setup.button("Firmware over USB HID...")->click();
        QCOMPARE(transport.sent.size(), size_t{64});
        QCOMPARE(Texts(program.reporter), std::vector<std::string>{"Update fireware complete!\r\n"});
    }
};

QTEST_MAIN(HidFlashDialogTest)
#include "HidFlashDialogTest.moc"
