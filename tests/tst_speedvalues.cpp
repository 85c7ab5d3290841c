/*
 * Pins three SpeedValues functions with table rows: delayFor turns words per minute into
 * milliseconds a word, speedCaption builds the speed label, and positionTickInterval picks the
 * position slider's tick spacing for a text length. Every expected value is an integer, and the
 * rows named "half rounds to even" fix how exact halves are rounded.
 */
#include "SpeedValues.h"

#include <QTest>

class TestSpeedValues : public QObject
{
    Q_OBJECT

private slots:
    void delayForSpeed_data();
    void delayForSpeed();
    void speedCaption_data();
    void speedCaption();
    void tickInterval_data();
    void tickInterval();
};

void TestSpeedValues::delayForSpeed_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("delay");
    // The rows match 60000 divided by the speed: 60000 / 320 = 187.5, which goes to the even 188,
    // and 60000 / 960 = 62.5 to 62.
    QTest::newRow("200 wpm, exact") << 200 << 300;
    QTest::newRow("320 wpm, half rounds to even 188") << 320 << 188;
    QTest::newRow("480 wpm, exact") << 480 << 125;
    QTest::newRow("700 wpm, 85.71") << 700 << 86;
    QTest::newRow("900 wpm, 66.67") << 900 << 67;
    QTest::newRow("960 wpm, half rounds to even 62") << 960 << 62;
    QTest::newRow("1000 wpm, exact") << 1000 << 60;
}

void TestSpeedValues::delayForSpeed()
{
    QFETCH(int, speed);
    QFETCH(int, delay);
    QCOMPARE(SpeedValues::delayFor(speed), delay);
}

void TestSpeedValues::speedCaption_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("caption");
    QTest::newRow("lowest") << 200 << "Words per minute: 200";
    // 1000 must appear as plain digits, with no grouping separator from the locale.
    QTest::newRow("no digit grouping") << 1000 << "Words per minute: 1000";
}

void TestSpeedValues::speedCaption()
{
    QFETCH(int, speed);
    QFETCH(QString, caption);
    QCOMPARE(QString::fromStdString(SpeedValues::speedCaption(speed)), caption);
}

void TestSpeedValues::tickInterval_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("interval");
    // The rows match a tenth of the length, halves to even: 5 gives 0.5 and so 0, 15 gives 2, 25
    // gives 2, 35 gives 4, 1000 gives 100.
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("5, half rounds to even 0") << 5 << 0;
    QTest::newRow("6") << 6 << 1;
    QTest::newRow("14") << 14 << 1;
    QTest::newRow("15, half rounds to even 2") << 15 << 2;
    QTest::newRow("25, half rounds to even 2") << 25 << 2;
    QTest::newRow("35, half rounds to even 4") << 35 << 4;
    QTest::newRow("1000") << 1000 << 100;
}

void TestSpeedValues::tickInterval()
{
    QFETCH(int, length);
    QFETCH(int, interval);
    QCOMPARE(SpeedValues::positionTickInterval(length), interval);
}

QTEST_GUILESS_MAIN(TestSpeedValues)
#include "tst_speedvalues.moc"
