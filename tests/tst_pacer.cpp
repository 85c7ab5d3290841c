#include "Pacer.h"

#include <QTest>

using namespace std::chrono_literals;
using TimePoint = Pacer::Clock::time_point;

class TestPacer : public QObject
{
    Q_OBJECT

private slots:
    void firstWordWaitsFromNow();
    void stepTimeIsTakenOutOfTheNextWait();
    void fallingBehindStartsTheBeatAfresh();
    void restartBeginsANewBeat();
};

static const TimePoint Start = TimePoint(1000s);

void TestPacer::firstWordWaitsFromNow()
{
    Pacer pacer;
    QCOMPARE(pacer.deadline(Start, 60ms), Start + 60ms);
}

void TestPacer::stepTimeIsTakenOutOfTheNextWait()
{
    Pacer pacer;
    TimePoint deadline = pacer.deadline(Start, 60ms);
    // Each step spends 7 ms after its wait; the words still land every 60 ms.
    for (int word = 1; word <= 100; ++word)
        deadline = pacer.deadline(deadline + 7ms, 60ms);
    QCOMPARE(deadline, Start + 101 * 60ms);
}

void TestPacer::fallingBehindStartsTheBeatAfresh()
{
    Pacer pacer;
    const TimePoint first = pacer.deadline(Start, 60ms);
    // 40 ms behind the beat, less than one Delay: the next word is cut short to catch up.
    QCOMPARE(pacer.deadline(first + 100ms, 60ms), first + 60ms);
    // A dialog kept the loop 5 s: the next word gets its full time from now.
    const TimePoint late = first + 5s;
    QCOMPARE(pacer.deadline(late, 60ms), late + 60ms);
}

void TestPacer::restartBeginsANewBeat()
{
    Pacer pacer;
    const TimePoint first = pacer.deadline(Start, 300ms);
    pacer.restart();
    QCOMPARE(pacer.deadline(first + 10ms, 300ms), first + 310ms);
}

QTEST_GUILESS_MAIN(TestPacer)
#include "tst_pacer.moc"
