/*
 * Drives Playback through FakePlaybackHost, which records each shown word, wait and pump, and
 * keeps a slider whose positions count UTF-16 code units from 1 to the text length. akPlayExecute
 * returns only when playback stops, so each test checks the host's records afterwards. Hooks set
 * with whileShowing or everyPump run inside the loop, and that is how Pause, Stop, Play, a speed
 * change or a new text arrive mid-run. Host and playback are both built over the one PlaybackState
 * member, anew before every test.
 */
#include "FakePlaybackHost.h"
#include "Playback.h"

#include <QTest>

#include <set>

// alpha, two spaces, beta, CR LF, gamma, CR LF: 20 code units.
static const std::u16string TwentyUnits = u"alpha  beta\r\ngamma\r\n";

class TestPlayback : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void playsEachWordForItsDelay();
    void words_data();
    void words();
    void pauseKeepsTheWordForItsFullTime();
    void stopSendsThePositionBackToTheStart();
    void speedChangeAppliesFromTheNextWord();
    void playDuringPlaybackContinuesFromTheSlider();
    void thousandsOfPlaysDuringPlaybackRunOneLoop();
    void textChangedDuringPlayback_data();
    void textChangedDuringPlayback();
    void neverReadsPastTheTextWhateverTheSliderSays();

private:
    PlaybackState state;
    std::unique_ptr<FakePlaybackHost> host;
    std::unique_ptr<Playback> playback;
};

// Qt Test calls init before each test function, so no slider position, log or hook carries over
// from the one before; the host is made first because the playback's constructor takes it.
void TestPlayback::init()
{
    state = PlaybackState();
    host = std::make_unique<FakePlaybackHost>(state);
    playback = std::make_unique<Playback>(state, *host);
}

// Separators bring no show and no wait, and the slider ends on the last code unit, 20.
void TestPlayback::playsEachWordForItsDelay()
{
    host->setText(TwentyUnits);
    playback->akPlayExecute();

    QCOMPARE(host->log, QStringList({"show alpha", "wait 300", "show beta", "wait 300", "show gamma", "wait 300"}));
    QCOMPARE(host->slider.position, 20);
    QCOMPARE(host->current, QString("gamma")); // the display keeps the last word
    // One step a word and one a separator, each ending in a pump: 3 words, 6 separators.
    QCOMPARE(host->pumps, 9);
    QVERIFY(!playback->isPlaying());
}

// Each row gives a text, the slider position Play starts from, the words expected and where the
// slider ends; in "alpha beta", 6 is the space, 7 the b and 10 the last a.
void TestPlayback::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("endPosition");

    QTest::newRow("punctuation stays with its word") << "Hello, world. Bye!" << 1
                                                     << QStringList{"Hello,", "world.", "Bye!"} << 18;
    QTest::newRow("separators only show nothing") << " \r\n\t\b  " << 1 << QStringList{} << 7;
    QTest::newRow("last word shown whole without a closing separator") << "alpha beta" << 1
                                                                        << QStringList{"alpha", "beta"} << 10;
    QTest::newRow("tab separates words") << "one\ttwo" << 1 << QStringList{"one", "two"} << 7;
    QTest::newRow("backspace separates words") << "one\btwo" << 1 << QStringList{"one", "two"} << 7;
    QTest::newRow("start on a separator") << "alpha beta" << 6 << QStringList{"beta"} << 10;
    // Position 9 is the t of beta, yet beta is shown whole, so playback goes back to the word's
    // first letter.
    QTest::newRow("start inside a word shows it whole") << "alpha beta gamma" << 9
                                                        << QStringList{"beta", "gamma"} << 16;
    QTest::newRow("start on the last letter after a full run") << "alpha beta" << 10 << QStringList{"beta"} << 10;
    QTest::newRow("start on the first letter") << "alpha beta" << 7 << QStringList{"beta"} << 10;
    // Position 7 is the LF, so only a separator remains and nothing is shown.
    QTest::newRow("start on the closing line break") << "alpha\r\n" << 7 << QStringList{} << 7;
    QTest::newRow("single letter") << "a" << 1 << QStringList{"a"} << 1;
    // End position 17 counts code units, one per letter in these words.
    QTest::newRow("non-ASCII words") << u8"Zażółć gęślą jaźń" << 1
                                     << QStringList{u8"Zażółć", u8"gęślą", u8"jaźń"} << 17;
}

void TestPlayback::words()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QStringList, shown);
    QFETCH(int, endPosition);

    host->setText(text.toStdU16String());
    host->slider.setPosition(start);
    playback->akPlayExecute();

    QCOMPARE(host->shown, shown);
    // One wait for each shown word: a text of separators only gives no wait at all.
    QCOMPARE(host->waits().size(), shown.size());
    QCOMPARE(host->slider.position, endPosition);
}

// Pause lets beta finish its wait and stops at the carriage return; the next Play continues from
// there, not from the start.
void TestPlayback::pauseKeepsTheWordForItsFullTime()
{
    host->setText(TwentyUnits);
    host->whileShowing("beta", [this] { playback->akPauseExecute(); });
    playback->akPlayExecute();

    QCOMPARE(host->log, QStringList({"show alpha", "wait 300", "show beta", "wait 300"}));
    QCOMPARE(host->slider.position, 12); // the carriage return after beta
    QCOMPARE(host->current, QString("beta"));

    playback->akPlayExecute();
    QCOMPARE(host->shown, QStringList({"alpha", "beta", "gamma"}));
}

// Stop also lets beta keep its wait, but puts the slider back to 1 while the display keeps beta,
// so the next Play begins again at alpha.
void TestPlayback::stopSendsThePositionBackToTheStart()
{
    host->setText(TwentyUnits);
    host->whileShowing("beta", [this] { playback->akStopExecute(); });
    playback->akPlayExecute();

    QCOMPARE(host->log, QStringList({"show alpha", "wait 300", "show beta", "wait 300"}));
    QCOMPARE(host->slider.position, 1);
    QCOMPARE(host->current, QString("beta"));

    playback->akPlayExecute();
    QCOMPARE(host->shown, QStringList({"alpha", "beta", "alpha", "beta", "gamma"}));
}

// Alpha keeps the 300 ms it was shown with; 60 ms, the delay for 1000 words per minute, applies
// from beta on.
void TestPlayback::speedChangeAppliesFromTheNextWord()
{
    host->setText(TwentyUnits);
    host->whileShowing("alpha", [this] { host->setSpeed(1000); });
    playback->akPlayExecute();

    QCOMPARE(host->waits(), QStringList({"wait 300", "wait 60", "wait 60"}));
}

void TestPlayback::playDuringPlaybackContinuesFromTheSlider()
{
    host->setText(TwentyUnits);
    // The user drags the slider to gamma and presses Play while alpha is shown.
    host->whileShowing("alpha", [this] {
        host->slider.setPosition(14);
        QVERIFY(playback->isPlaying());
        // This Play does not start a run of its own: the running loop takes up position 14, the g
        // of gamma, so beta is skipped.
        playback->akPlayExecute();
    });
    playback->akPlayExecute();

    QCOMPARE(host->shown, QStringList({"alpha", "gamma"}));
    QCOMPARE(host->slider.position, 20);
    QVERIFY(!playback->isPlaying());
}

void TestPlayback::thousandsOfPlaysDuringPlaybackRunOneLoop()
{
    std::u16string text;
    QStringList words;
    for (int i = 1; i <= 3000; ++i) {
        words << QStringLiteral("w%1").arg(i);
        text += words.constLast().toStdU16String() + u' ';
    }
    host->setText(text);
    // Play is pressed again in every pump, and Pause while the 2500th word is shown.
    int plays = 0;
    // With one space after each word there are two pumps a word, about 5000 before w2500 is shown,
    // hence more than 4000 plays.
    host->everyPump = [&] {
        if (host->current == "w2500") {
            playback->akPauseExecute();
            return;
        }
        ++plays;
        playback->akPlayExecute();
    };
    playback->akPlayExecute();

    QVERIFY(plays > 4000);
    QCOMPARE(host->shown, words.mid(0, 2500));
    QVERIFY(!playback->isPlaying());
    // One distinct value in stackAtShow over 2500 shows is the check behind the test's name: the
    // repeated Play calls ran no loops of their own.
    QCOMPARE(std::set<const void *>(host->stackAtShow.begin(), host->stackAtShow.end()).size(), 1u);
}

// Each row replaces "alpha beta gamma" while alpha is shown; playback goes on from index 6 of the
// new text, ending at its length when shorter, and at 6 when it is emptied.
void TestPlayback::textChangedDuringPlayback_data()
{
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("endPosition");

    // Replaced while alpha is shown, with the cursor at 6, the space after it.
    QTest::newRow("same index of a new text") << "alpha omega" << QStringList{"alpha", "omega"} << 11;
    QTest::newRow("shortened before the cursor") << "xy" << QStringList{"alpha"} << 2;
    QTest::newRow("shortened to end at the cursor") << "alpha " << QStringList{"alpha"} << 6;
    QTest::newRow("emptied") << "" << QStringList{"alpha"} << 6;
}

void TestPlayback::textChangedDuringPlayback()
{
    QFETCH(QString, newText);
    QFETCH(QStringList, shown);
    QFETCH(int, endPosition);

    host->setText(u"alpha beta gamma");
    host->whileShowing("alpha", [&] { host->setText(newText.toStdU16String()); });
    playback->akPlayExecute();

    QCOMPARE(host->shown, shown);
    QCOMPARE(host->slider.position, endPosition);
}

void TestPlayback::neverReadsPastTheTextWhateverTheSliderSays()
{
    // The layout range 1..1000 with an empty text box, the slider left far past the text.
    host->setText(u"");
    // Position 500 lies far past the empty text; Play shows nothing and leaves the slider in
    // place.
    host->slider.setPosition(500);
    playback->akPlayExecute();
    QVERIFY(host->shown.isEmpty());
    QCOMPARE(host->slider.position, 500);

    // A maximum kept after the text was emptied, and a short text under a long range.
    host->setText(u"alpha beta");
    host->slider.setPosition(10);
    host->setText(u"");
    // The maximum stays 10 with no text, so the slider's range alone does not bound the read.
    QCOMPARE(host->slider.maximum, 10);
    playback->akPlayExecute();
    QVERIFY(host->shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestPlayback)
#include "tst_playback.moc"
