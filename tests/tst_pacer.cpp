#include "Pacer.h"

#include <QTest>

using namespace std::chrono_literals;
using TimePoint = Pacer::Clock::time_point;

class TestPacer : public QObject
{
    Q_OBJECT

private slots:
    void firstWordIsShownAtOnce();
    void wordsLandOnTheBeatWhateverEachStepCosts();
    void waitEndsEarlyByTheRecentWork();
    void leadNeverExceedsAQuarterOfTheDelay();
    void fallingBehindStartsTheBeatAfresh();
    void restartBeginsANewBeat();
    void speedChangeMovesTheNextWord();
};

static const TimePoint Start = TimePoint(1000s);

void TestPacer::firstWordIsShownAtOnce()
{
    Pacer pacer;
    QCOMPARE(pacer.wordDue(Start), Start);
    QVERIFY(pacer.waitEnd(Start, 60ms) <= Start + 60ms);
}

// A step: the word is painted when due (or at once when late), waits until told, then
// spends `work` on the slider and the pump before the next word. Once the pacer has seen
// the steps' costs, every word lands on the beat; before that, late by no more than a step.
void TestPacer::wordsLandOnTheBeatWhateverEachStepCosts()
{
    Pacer pacer;
    TimePoint now = Start;
    const Pacer::Duration works[] = {2ms, 5ms, 1ms, 7ms, 3ms};
    for (int word = 0; word < 100; ++word) {
        const TimePoint painted = std::max(now, pacer.wordDue(now));
        const TimePoint onBeat = Start + word * 60ms;
        if (word > 5)
            QCOMPARE(painted, onBeat);
        else
            QVERIFY(painted - onBeat <= 7ms);
        now = pacer.waitEnd(painted, 60ms) + works[word % 5];
    }
}

void TestPacer::waitEndsEarlyByTheRecentWork()
{
    Pacer pacer;
    TimePoint painted = pacer.wordDue(Start);
    TimePoint end = pacer.waitEnd(painted, 100ms);
    painted = pacer.wordDue(end + 6ms); // the step took 6 ms
    end = pacer.waitEnd(std::max(painted, Start + 100ms), 100ms);
    QCOMPARE(end, Start + 200ms - 8ms); // 6 ms of work and 2 ms to spare
}

void TestPacer::leadNeverExceedsAQuarterOfTheDelay()
{
    Pacer pacer;
    TimePoint end = pacer.waitEnd(pacer.wordDue(Start), 60ms);
    pacer.wordDue(end + 40ms); // one slow step, still on the beat
    QCOMPARE(pacer.waitEnd(Start + 60ms, 60ms), Start + 120ms - 15ms);
}

void TestPacer::fallingBehindStartsTheBeatAfresh()
{
    Pacer pacer;
    const TimePoint end = pacer.waitEnd(pacer.wordDue(Start), 60ms);
    // A dialog kept the loop 5 s: the next word is shown at once and gets its full time.
    const TimePoint late = end + 5s;
    QCOMPARE(pacer.wordDue(late), late);
    QVERIFY(pacer.waitEnd(late, 60ms) >= late + 45ms);
}

void TestPacer::restartBeginsANewBeat()
{
    Pacer pacer;
    pacer.waitEnd(pacer.wordDue(Start), 300ms);
    pacer.restart();
    QCOMPARE(pacer.wordDue(Start + 10ms), Start + 10ms);
}

void TestPacer::speedChangeMovesTheNextWord()
{
    Pacer pacer;
    TimePoint end = pacer.waitEnd(pacer.wordDue(Start), 300ms);
    QCOMPARE(pacer.wordDue(end), Start + 300ms);
    end = pacer.waitEnd(Start + 300ms, 60ms);
    QCOMPARE(pacer.wordDue(end), Start + 360ms);
}

QTEST_GUILESS_MAIN(TestPacer)
#include "tst_pacer.moc"
