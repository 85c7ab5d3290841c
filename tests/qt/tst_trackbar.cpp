/*
 * Tests the TrackBar slider on its own. It checks clamping of positions into the range, when
 * Changed is emitted, how setMax narrows the range, that keyboard moves emit Changed as program
 * moves do, the position tooltip during a drag, and the thumb length the style reports. Each test
 * builds a fresh bar, and where signals matter the QSignalSpy is attached only after setRange, so
 * the emits during setup are not counted.
 */
#include "TrackBar.h"

#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>

// The value rules both sliders of the window rely on.
class TestTrackBar : public QObject
{
    Q_OBJECT

private slots:
    void positionIsClampedIntoTheRange_data();
    void positionIsClampedIntoTheRange();
    void maximumBelowTheMinimumIsIgnored();
    void allowedMaximumPullsThePositionIn();
    void tickIntervalChangesNothingElse();
    void userMovesNotifyLikeProgramMoves();
    void positionTipFollowsADrag();
    void thumbLengthIsHonoured_data();
    void thumbLengthIsHonoured();

private:
    // Sets the minimum, then the maximum, then the position, so the position is clamped into the
    // final range.
    static void setRange(TrackBar &bar, int minimum, int maximum, int position)
    {
        bar.setMinimum(minimum);
        bar.setMaximum(maximum);
        bar.setPosition(position);
    }
};

// Every row starts from the range 1 to 1000 at position 1. A request that clamps to 1 leaves the
// stored value unchanged and so fires nothing; for example, -7 becomes 1 with no notification.
void TestTrackBar::positionIsClampedIntoTheRange_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("notifications");
    QTest::newRow("inside") << 500 << 500 << 1;
    QTest::newRow("zero goes to the minimum, already there") << 0 << 1 << 0;
    QTest::newRow("below goes to the minimum") << -7 << 1 << 0;
    QTest::newRow("above goes to the maximum") << 5000 << 1000 << 1;
    QTest::newRow("the same value fires nothing") << 1 << 1 << 0;
}

void TestTrackBar::positionIsClampedIntoTheRange()
{
    QFETCH(int, requested);
    QFETCH(int, stored);
    QFETCH(int, notifications);
    TrackBar bar;
    setRange(bar, 1, 1000, 1);
    QSignalSpy changed(&bar, &TrackBar::Changed);
    bar.setPosition(requested);
    QCOMPARE(bar.Position(), stored);
    QCOMPARE(changed.count(), notifications);
}

void TestTrackBar::maximumBelowTheMinimumIsIgnored()
{
    TrackBar bar;
    setRange(bar, 1, 1000, 300);
    QSignalSpy changed(&bar, &TrackBar::Changed);
    // 0 is below the minimum of 1, so the call must change neither bound nor the position.
    bar.setMax(0);
    QCOMPARE(bar.minimum(), 1);
    QCOMPARE(bar.maximum(), 1000);
    QCOMPARE(bar.Position(), 300);
    QCOMPARE(changed.count(), 0);
}

void TestTrackBar::allowedMaximumPullsThePositionIn()
{
    TrackBar bar;
    setRange(bar, 1, 5000, 3000);
    QSignalSpy changed(&bar, &TrackBar::Changed);
    // Lowering the maximum from 5000 to 1000, below the position 3000, pulls the position to 1000
    // and fires Changed once.
    bar.setMax(1000);
    QCOMPARE(bar.Position(), 1000);
    QCOMPARE(changed.count(), 1);

    bar.setMax(1); // equal to the minimum is allowed
    QCOMPARE(bar.maximum(), 1);
    QCOMPARE(bar.Position(), 1);
    QCOMPARE(changed.count(), 2);

    bar.setMax(4000); // growing keeps the position
    QCOMPARE(bar.Position(), 1);
    QCOMPARE(changed.count(), 2);
}

void TestTrackBar::tickIntervalChangesNothingElse()
{
    TrackBar bar;
    setRange(bar, 1, 1000, 77);
    QSignalSpy changed(&bar, &TrackBar::Changed);
    bar.setTickInterval(0);
    bar.setTickInterval(100);
    QCOMPARE(bar.Position(), 77);
    QCOMPARE(changed.count(), 0);
}

void TestTrackBar::userMovesNotifyLikeProgramMoves()
{
    TrackBar bar;
    setRange(bar, 200, 1000, 200);
    bar.setPageStep(10);
    bar.resize(200, 28);
    QSignalSpy changed(&bar, &TrackBar::Changed);
    // With a page step of 10 from position 200, PageUp gives 210. End then goes to the maximum of
    // 1000, and a second End moves nothing and adds no notification.
    QTest::keyClick(&bar, Qt::Key_PageUp);
    QCOMPARE(bar.Position(), 210);
    QTest::keyClick(&bar, Qt::Key_End);
    QCOMPARE(bar.Position(), 1000);
    QTest::keyClick(&bar, Qt::Key_End); // already there
    QCOMPARE(changed.count(), 2);
}

void TestTrackBar::positionTipFollowsADrag()
{
    TrackBar bar;
    setRange(bar, 200, 1000, 200);
    bar.setPositionTip(true);
    bar.resize(200, 28);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Marks the thumb as held, the state in which the tip follows the slider position; it is
    // released at the end so the bar is not left mid-drag.
    bar.setSliderDown(true); // the thumb is held
    bar.setSliderPosition(480);
    // Polls, because the tooltip appears through the event loop rather than inside the call.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("480"));
    bar.setSliderDown(false);
}

void TestTrackBar::thumbLengthIsHonoured_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("speed slider") << 15;
    QTest::newRow("position slider") << 10;
}

void TestTrackBar::thumbLengthIsHonoured()
{
    QFETCH(int, length);
    TrackBar bar;
    bar.setThumbLength(length);
    bar.resize(200, 28);
    // The option is filled by hand with the bar's range and orientation, so the style computes the
    // handle rectangle for this bar's settings.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    const QRect thumb = bar.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &bar);
    QCOMPARE(thumb.width(), length);
}

// Creates a full QApplication, which the widgets and the tooltip need.
QTEST_MAIN(TestTrackBar)
#include "tst_trackbar.moc"
