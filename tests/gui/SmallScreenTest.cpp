/*
 * Checks that the main window and the setup dialog fit a 1024x700 screen, and that their buttons,
 * combo boxes and date edits sit inside the window, overlap nothing and show their whole captions.
 * ShownControls gathers the controls shown in one window, and InWindow gives each control's
 * rectangle in that window's coordinates. CheckUsable compares every control with the window and
 * then pairwise with each other. The first test opens each main-window page in turn and then the
 * trip detail over the Trip Log. The second shows the setup dialog as its own window.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QScreen>
#include <QtTest>

#include "core/device/CSerialPort.h"
#include "core/device/DeviceLink.h"
#include "gui/app/COdrikDlg.h"
#include "gui/app/ProgramStyle.h"
#include "gui/pages/DiagnosticPage.h"
#include "gui/pages/FuelEntryPage.h"
#include "gui/pages/TripLogPage.h"
#include "gui/setup/CSetupDlg.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/TextTableView.h"
#include "support/TestProgram.h"

using namespace odrik;

namespace {

// The controls a user works with that show now in `top`, each with where it is in `top`.
QList<QWidget*> ShownControls(QWidget& top) {
    QList<QWidget*> controls;
    for (QWidget* widget : top.findChildren<QWidget*>()) {
        // Only buttons, combo boxes and date edits count, so labels, lists and tables are not
        // checked.
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                             qobject_cast<QDateEdit*>(widget);
        // isVisibleTo(&top) drops controls hidden by an ancestor, such as those on a page that is
        // not shown. The window test drops controls of popups and other separate windows.
        if (control && widget->isVisibleTo(&top) && !widget->window()->isHidden() && widget->window() == &top) {
            controls << widget;
        }
    }
    return controls;
}

// Because ShownControls keeps only controls whose window is top, this rectangle is in top's own
// coordinates, the same ones as top.rect().
QRect InWindow(QWidget* widget) { return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()); }

// Every control of `top` lies wholly inside it, overlaps no other, and is as wide as its caption
// needs (a cut caption hides what a button does).
void CheckUsable(QWidget& top, const QString& where) {
    const QList<QWidget*> controls = ShownControls(top);
    // An empty list fails, so a page with no shown controls cannot pass by having nothing to
    // check.
    QVERIFY2(!controls.isEmpty(), qPrintable(where));
    for (int i = 0; i < controls.size(); ++i) {
        QWidget* control = controls[i];
        const QRect at = InWindow(control);
        const QString name = where + ": " + control->metaObject()->className() + " \"" + control->objectName() + "\"";
        QVERIFY2(top.rect().contains(at), qPrintable(name + " outside the window"));
        if (auto* button = qobject_cast<QAbstractButton*>(control); button && !button->text().isEmpty()) {
            // Either bound is enough. A width of 80 passes when the text measures 70, even if the
            // style's minimum hint asks for 90.
            QVERIFY2(button->width() >= button->minimumSizeHint().width() ||
                         button->width() >= button->fontMetrics().horizontalAdvance(button->text()),
                     qPrintable(name + " cut"));
        }
        // Each pair is compared once. Four controls give six comparisons.
        for (int j = i + 1; j < controls.size(); ++j) {
            // A control inside another (the line edit of a box) is part of it, not over it.
            if (control->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(control)) continue;
            // QRect's right edge is left+width-1, so controls whose edges only meet do not count
            // as overlapping.
            QVERIFY2(!at.intersects(InWindow(controls[j])),
                     qPrintable(name + " overlaps \"" + controls[j]->objectName() + "\""));
        }
    }
}

}  // namespace

// Runs on a 1024x700 screen (the test's platform configuration).
class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The style is applied before both tests, so every size is measured with the program's style.
    void initTestCase() { gui::ApplyProgramStyle(); }

    void theWindowOpensWithinTheScreenAndEveryPageIsUsable() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The later fit checks only mean something on this screen size, so the test stops here on
        // any other size.
        QCOMPARE(screen.size(), QSize(1024, 700));
        test::TestProgram program;
        program.Start();
        // One stored trip gives the Trip Log a row 0 to select for the detail check below.
        program.StoreTrip(20240305, 3600, "Van", "VIN1");
        gui::COdrikDlg window(program.context, {20240305, 20240305});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // frameGeometry includes the window frame and title bar. The failure message shows the
        // client size.
        QVERIFY2(screen.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
        for (gui::COdrikDlg::Page page :
             {gui::COdrikDlg::HomePage, gui::COdrikDlg::TripLogPage, gui::COdrikDlg::DiagnosticPage,
              gui::COdrikDlg::ActivityLogPage, gui::COdrikDlg::FuelEntryPage, gui::COdrikDlg::ScorecardPage}) {
            window.ShowPage(page);
            // Pending layout and show events run before any geometry is read.
            QApplication::processEvents();
            CheckUsable(window, QStringLiteral("page %1").arg(page));
        }
        // The trip detail over the Trip Log.
        window.ShowPage(gui::COdrikDlg::TripLogPage);
        // A row is selected before OpenDetail is called.
        window.tripLogPage()->listPage()->list()->selectRow(0);
        window.tripLogPage()->OpenDetail();
        QApplication::processEvents();
        CheckUsable(window, QStringLiteral("trip detail"));
    }

    void theSetupPageFitsAndKeepsItsWholeCaptions() {
        test::TestProgram program;
        program.Start();
        gui::COdrikDlg window(program.context);
        CSerialPort port;
        // CSetupDlg needs a device link. This link's callback returns an empty list.
        DeviceLink link(port, [] { return std::vector<std::string>{}; });
        gui::CSetupDlg setup(
            program.context, link, [] {}, &window);
        setup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&setup));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Only the size is compared here, unlike the main window's frameGeometry check.
        QVERIFY2(setup.width() <= screen.width() && setup.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(setup.width()).arg(setup.height())));
        CheckUsable(setup, QStringLiteral("Setup"));
    }
};

QTEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
