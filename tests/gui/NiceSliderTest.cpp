#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

#include "gui/widgets/CNiceSliderCtrl.h"

using namespace odrik;

namespace {

// The x of the thumb's centre at `position`, as the style draws it.
int ThumbCentre(gui::CNiceSliderCtrl& slider, int position) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = option.sliderValue = position;
    option.subControls = QStyle::SC_All;
    const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    return handle.center().x();
}

}  // namespace

class NiceSliderTest : public QObject {
    Q_OBJECT
private slots:
    // A click puts the thumb under the pointer; the view hears of it only after the pointer event,
    // once per change while the button is held and once more at the release.
    void sliderThumbJumpsToTheClickAndTellsTheViewAfterwards() {
        gui::CNiceSliderCtrl slider;
        slider.setRange(0, 100);
        slider.resize(400, 30);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        QSignalSpy tracking(&slider, &gui::CNiceSliderCtrl::thumbTracking);
        QSignalSpy position(&slider, &gui::CNiceSliderCtrl::thumbPosition);

        const int y = slider.height() / 2;
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(ThumbCentre(slider, 75), y));
        QCOMPARE(slider.value(), 75);
        QVERIFY(slider.hasFocus());
        QCOMPARE(tracking.count(), 0);  // posted, not yet delivered
        QCoreApplication::processEvents();
        QCOMPARE(tracking.count(), 1);
        QCOMPARE(tracking.takeFirst().at(0).toInt(), 75);

        QTest::mouseMove(&slider, QPoint(ThumbCentre(slider, 20), y));
        QCOMPARE(slider.value(), 20);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(ThumbCentre(slider, 20), y));
        QCoreApplication::processEvents();
        QCOMPARE(tracking.count(), 1);  // the release did not move it again
        QCOMPARE(position.count(), 1);
        QCOMPARE(position.takeFirst().at(0).toInt(), 20);

        // A click where the thumb already is changes nothing and tells nobody.
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(ThumbCentre(slider, 20), y));
        QCoreApplication::processEvents();
        QCOMPARE(tracking.count(), 1);
        QCOMPARE(position.count(), 0);

        // Setting it from code is silent; the keyboard moves it like a click.
        slider.setValue(50);
        QTest::keyClick(&slider, Qt::Key_Right);
        QCoreApplication::processEvents();
        QCOMPARE(slider.value(), 51);
        QCOMPARE(tracking.count(), 2);
        QCOMPARE(tracking.last().at(0).toInt(), 51);
        QCOMPARE(position.count(), 1);
    }
};

QTEST_MAIN(NiceSliderTest)
#include "NiceSliderTest.moc"
