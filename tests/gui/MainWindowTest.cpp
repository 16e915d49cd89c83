#include <QToolButton>
#include <QtTest>

#include "core/app/ProgramContext.h"
#include "gui/app/COdrikDlg.h"
#include "support/TestSupport.h"

using namespace odrik;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheTitleAndTheSevenToolbarItems() {
        test::TempDir dir;
        test::RecordingReporter reporter;
        ProgramContext context(HomeFolder{dir.path()}, reporter);
        context.Start();
        gui::COdrikDlg window(context);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("ODRIK Vehicle Monitor  V1.2  --- Device Disconnected"));
        QCOMPARE(window.titleLine(), window.windowTitle());
        QStringList items;
        for (auto* item : window.toolbarItems()) items << item->text();
        QCOMPARE(items, (QStringList{"Home", "Trip Log", "Diagnostic", "Setup", "Fuel Entry", "Download", "Help"}));
        window.SetConnected(true);
        QCOMPARE(window.windowTitle(), QStringLiteral("ODRIK Vehicle Monitor  V1.2  --- Device Connected"));
    }

    void switchingPagesKeepsThemAndChecksTheirItem() {
        test::TempDir dir;
        test::RecordingReporter reporter;
        ProgramContext context(HomeFolder{dir.path()}, reporter);
        gui::COdrikDlg window(context);
        QCOMPARE(window.currentPage(), gui::COdrikDlg::HomePage);
        QTest::mouseClick(window.toolbarItems()[1], Qt::LeftButton);
        QCOMPARE(window.currentPage(), gui::COdrikDlg::TripLogPage);
        QVERIFY(window.toolbarItems()[1]->isChecked());
        QVERIFY(!window.toolbarItems()[0]->isChecked());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
