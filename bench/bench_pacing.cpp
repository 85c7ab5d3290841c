// Does the reader read at the speed they set? Plays a 1 MB text through the real window
// and times every paint of the word display.
//
//   bench_pacing [words] [speed ...]     e.g. bench_pacing 500 1000 200
//
// Prints, per speed, the effective speed as a ratio to the set one (intervals x 60000 /
// time from the first word's paint to the last's), the first gap (from the first word's
// paint to the second's) and the 50th and 99th percentile of the time between two paints.
// A window that gets no paint for five seconds while it plays is not on the screen: the
// benchmark says so and ends. With PACING_SCREEN set it says where the word display stands
// on the screen and waits for a line on its input before each speed, for
// bench/screen_pacing.py, which times the words as they reach the screen.
#include "Application.h"
#include "BenchSupport.h"
#include "Commands.h"
#include "Identity.h"
#include "Label.h"
#include "Memo.h"
#include "TrackBar.h"
#include "fmMain.h"

#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Bench::Clock;

// Timestamps each paint of a new word; pauses the playback once enough words were shown.
class PaintClock : public QObject
{
public:
    PaintClock(QLabel *word, QAbstractButton *pause, int words)
        : m_word(word)
        , m_pause(pause)
        , m_words(words)
    {
        word->installEventFilter(this);
    }

    std::vector<Clock::time_point> paints;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_word->text() == m_lastWord)
            return false;
        m_lastWord = m_word->text();
        m_watch.painted();
        paints.push_back(Clock::now());
        if (static_cast<int>(paints.size()) == m_words)
            QTimer::singleShot(0, m_pause, [this] { m_pause->click(); });
        return false;
    }

private:
    QLabel *m_word;
    QAbstractButton *m_pause;
    int m_words;
    QString m_lastWord;
    Bench::PaintWatch m_watch;
};

void tellScreenWatcher(const QWidget &word)
{
    const QPoint place = word.mapToGlobal(QPoint(0, 0));
    Bench::tellScreenWatcher(place.x(), place.y(), word.width(), word.height());
}

void measure(TForm8 &form, int speed, int words)
{
    if (Bench::screenWatched())
        Bench::waitForScreenWatcher(speed);
    form.findChild<TrackBar *>("tbSpeed")->setPosition(speed);
    form.findChild<TrackBar *>("tbM")->setPosition(1);
    std::vector<Clock::time_point> paints;
    {
        PaintClock clock(form.findChild<Label *>("lWord"), form.findChild<SpeedButton *>("SpeedButton2"), words);
        form.findChild<SpeedButton *>("SpeedButton1")->click();
        paints = std::move(clock.paints);
    }

    Bench::Pace pace;
    if (!Bench::paceOf(paints, form.playbackState().Delay, pace))
        return;
    Bench::reportPace(qPrintable(QGuiApplication::platformName()), speed, form.playbackState().Delay, pace);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    Application application(argc, argv);
    applyIdentity();

    QStringList arguments = QCoreApplication::arguments().mid(1);
    const int words = arguments.isEmpty() ? 500 : arguments.takeFirst().toInt();
    if (arguments.isEmpty())
        arguments = {"1000", "200"};

    TForm8 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.findChild<Memo *>("m1")->setPlainText(QString::fromStdU16String(Bench::prose(std::size_t{1024} * 1024)));
    if (Bench::screenWatched())
        tellScreenWatcher(*form.findChild<Label *>("lWord"));
    for (const QString &speed : arguments)
        measure(form, speed.toInt(), words);
    return 0;
}
