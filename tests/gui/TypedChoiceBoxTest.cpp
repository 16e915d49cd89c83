#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include "gui/app/ProgramStyle.h"
#include "gui/widgets/TypedChoiceBox.h"

using namespace odrik;

namespace {

// What a box's drop-down list is like once shown: how it scrolls, follows the pointer and frames
// itself, its delegate, and its picture.
struct ShownList {
    Qt::ScrollBarPolicy scrollBar;
    bool scrollBarShown;
    bool followsPointer;
    int frameStyle;
    QString delegate;
    QImage picture;
};

ShownList ShowList(QComboBox* box) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    auto* frame = qobject_cast<QFrame*>(list->parentWidget());
    [&] { QVERIFY(frame && QTest::qWaitForWindowExposed(frame)); }();
    ShownList shown{list->verticalScrollBarPolicy(),
                    list->verticalScrollBar()->isVisible(),
                    list->hasMouseTracking(),
                    frame ? frame->frameStyle() : -1,
                    QString::fromLatin1(box->itemDelegate()->metaObject()->className()),
                    frame ? frame->grab().toImage() : QImage()};
    box->hidePopup();
    return shown;
}

}  // namespace

class TypedChoiceBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gui::ApplyProgramStyle(); }

    // With the program's style the box and its dropped list look and behave as those of a box made
    // editable the usual way, and typing completes from the entries alike.
    void itsListIsAnEditableBoxsList() {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        // The focus stays elsewhere, so that both boxes are pictured alike.
        auto* elsewhere = new QLineEdit(&window);
        row->addWidget(elsewhere);
        auto* editable = new QComboBox(&window);
        editable->setEditable(true);
        auto* typed = new gui::TypedChoiceBox(&window);
        for (QComboBox* box : QList<QComboBox*>{editable, typed}) {
            // More entries than the list shows at once: it scrolls.
            for (int i = 0; i < 30; ++i) box->addItem(QStringLiteral("Vehicle %1").arg(i));
            box->setCurrentIndex(-1);
            box->setEditText(QStringLiteral("Van"));
            box->setFixedWidth(180);
            row->addWidget(box);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        elsewhere->setFocus();
        QVERIFY(typed->isEditable());
        QCOMPARE(typed->completer()->completionMode(), editable->completer()->completionMode());
        QCOMPARE(typed->completer()->caseSensitivity(), editable->completer()->caseSensitivity());
        QCOMPARE(typed->grab().toImage(), editable->grab().toImage());

        const ShownList expected = ShowList(editable);
        const ShownList shown = ShowList(typed);
        QCOMPARE(shown.scrollBar, expected.scrollBar);
        QCOMPARE(shown.scrollBarShown, expected.scrollBarShown);
        QCOMPARE(shown.followsPointer, expected.followsPointer);
        QCOMPARE(shown.frameStyle, expected.frameStyle);
        QCOMPARE(shown.delegate, expected.delegate);
        QCOMPARE(shown.picture, expected.picture);
    }
};

QTEST_MAIN(TypedChoiceBoxTest)
#include "TypedChoiceBoxTest.moc"
