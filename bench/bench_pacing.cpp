// Does the reader read at the speed they set? Plays a 1 MB text through the real window
// and times every paint of the word display.
//
//   bench_pacing [words] [speed ...]     e.g. bench_pacing 500 1000 200
//
// Prints, per speed, the effective speed as a ratio to the set one (intervals x 60000 /
// time from the first word's paint to the last's), the first gap (from the first word's
// paint to the second's) and the 50th and 99th percentile of the time between two paints. With PACING_SCREEN set it
// says where the word display stands on the screen and waits for a line on its input before each speed, for
// bench/screen_pacing.py, which times the words as they reach the screen.
#include "Application.h"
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
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QString prose(qsizetype units)
{
    const QStringList words = {"the",   "reader", "follows", "each", "word,",     "and",  "a",    "sentence",
                               "ends.", "Speed",  "comes",   "with", "practice;", "eyes", "move", "less"};
    QString text;
    text.reserve(units + 16);
    int index = 0;
    while (text.size() < units) {
        text += words.at(index++ % words.size());
        text += (index % 12 == 0) ? QStringLiteral("\r\n") : QStringLiteral(" ");
    }
    text.truncate(units);
    return text;
}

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
};

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// For a watcher of the screen: where to look, and when.
bool screenWatched()
{
    return qEnvironmentVariableIsSet("PACING_SCREEN");
}

void tellScreenWatcher(const QWidget &word)
{
    const QPoint place = word.mapToGlobal(QPoint(0, 0));
    std::printf("screen: word display at %d %d %d %d\n", place.x(), place.y(), word.width(), word.height());
    std::fflush(stdout);
}

// Before a speed, and after it (`speed` 0), until the watcher has looked.
void waitForScreenWatcher(int speed)
{
    if (speed > 0)
        std::printf("screen: ready for %d wpm\n", speed);
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        std::exit(1);
}

void measure(TForm8 &form, int speed, int words)
{
    if (screenWatched())
        waitForScreenWatcher(speed);
    form.findChild<TrackBar *>("tbSpeed")->setPosition(speed);
    form.findChild<TrackBar *>("tbM")->setPosition(1);
    PaintClock clock(form.findChild<Label *>("lWord"), form.findChild<SpeedButton *>("SpeedButton2"), words);
    form.findChild<SpeedButton *>("SpeedButton1")->click();

    std::vector<double> gaps;
    for (std::size_t i = 1; i < clock.paints.size(); ++i)
        gaps.push_back(milliseconds(clock.paints[i] - clock.paints[i - 1]));
    if (gaps.empty())
        return;
    if (qEnvironmentVariableIsSet("PACING_TRACE"))
        for (std::size_t i = 0; i < gaps.size(); ++i)
            if (gaps[i] > form.playbackState().Delay + 1)
                std::printf("  late gap %zu: %.2f ms\n", i, gaps[i]);
    const double firstGap = gaps.front();
    std::sort(gaps.begin(), gaps.end());
    const double span = milliseconds(clock.paints.back() - clock.paints.front());
    const double effective = static_cast<double>(gaps.size()) * 60000.0 / span;
    auto percentile
        = [&](double p) { return gaps[std::min(gaps.size() - 1, static_cast<std::size_t>(p * gaps.size()))]; };
    std::printf(
        "%-10s %5d wpm  words %5zu  effective/set %.5f  delay %3d ms  first gap %6.2f ms  p50 %7.2f ms  p99 %7.2f ms\n",
        qPrintable(QGuiApplication::platformName()), speed, clock.paints.size(), effective / speed,
        form.playbackState().Delay, firstGap, percentile(0.50), percentile(0.99));
    std::fflush(stdout);
    if (screenWatched())
        waitForScreenWatcher(0);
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
    form.findChild<Memo *>("m1")->setPlainText(prose(1024 * 1024));
    if (screenWatched())
        tellScreenWatcher(*form.findChild<Label *>("lWord"));
    for (const QString &speed : arguments)
        measure(form, speed.toInt(), words);
    return 0;
}
