// What does a word cost the machine? Plays words through the real window, set up as the
// program sets itself up (skin, fonts), and reads the process's CPU time around each run.
//
//   bench_wordcost [--text-units N] [--floor | --no-skin | --hide NAME,...] [words] [speed ...]
//                                                               e.g. bench_wordcost 1500 1000 300
//
// Run it once on each platform:
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_wordcost
//   QT_QPA_PLATFORM=offscreen bench_wordcost
//
// The text holds the words to play, one space between two words and CR LF after every
// twelfth, so the separator steps are paid for as in any text; --text-units pads it with
// more prose to that length (a book rather than an article: the slider's thumb then moves
// a pixel only every few hundred words). Prints, per speed, CPU milliseconds per word
// shown (user + system, all threads; the system part; the main thread alone), the speed
// achieved, the context switches per word, whether an assistive tool listens (the program's
// accessibility is on: a screen reader runs, or QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on a
// desktop's accessibility bus), and, per widget, the paint events per word. A window that
// gets no paint for five seconds while it plays is not on the screen: the benchmark says so
// and ends.
//
// --floor measures what a word costs at the least on this toolkit and display: a bare
// window with one plain label in lWord's font, its caption set, repainted and waited
// for on the beat, and the events pumped, with no skin, slider or text box. Between the
// two, --no-skin plays the window without its skin, and --hide hides the window's controls
// of those names (tbM, m1...), so that what each part of a word's cost comes from shows.
#include "Application.h"
#include "BenchSupport.h"
#include "Commands.h"
#include "Fonts.h"
#include "Identity.h"
#include "Memo.h"
#include "SpeedValues.h"
#include "StyleManager.h"
#include "TrackBar.h"
#include "fmMain.h"

#include <QAccessible>
#include <QLabel>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Bench::Clock;

using Bench::WordCount;
using Bench::Words;

// `words` words, each followed by its separator; returns the position just past the last
// word's separator, where the run should end.
QString prose(int words, qsizetype minimumUnits, int *endPosition)
{
    QString text;
    int index = 0;
    auto addWord = [&] {
        text += QStringView(Words[index % WordCount]);
        ++index;
        text += (index % 12 == 0) ? QStringLiteral("\r\n") : QStringLiteral(" ");
    };
    while (index < words)
        addWord();
    *endPosition = static_cast<int>(text.size());
    while (text.size() < minimumUnits)
        addWord();
    return text;
}

// Paint events by the name of the widget that receives them; the word display's tell the
// watch, while there is one.
class PaintCounter : public QObject
{
public:
    QMap<QString, int> counts;
    Bench::PaintWatch *watch = nullptr;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !receiver->objectName().isEmpty()) {
            ++counts[receiver->objectName()];
            if (watch != nullptr && receiver->objectName() == QLatin1String("lWord"))
                watch->painted();
        }
        return false;
    }
};

struct Usage
{
    double processMs;
    double systemMs;
    double threadMs;
    long switches;
};

double milliseconds(const timeval &time)
{
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

Usage usage()
{
    rusage process{};
    rusage thread{};
    getrusage(RUSAGE_SELF, &process);
    getrusage(RUSAGE_THREAD, &thread);
    return {milliseconds(process.ru_utime) + milliseconds(process.ru_stime), milliseconds(process.ru_stime),
            milliseconds(thread.ru_utime) + milliseconds(thread.ru_stime), process.ru_nvcsw + process.ru_nivcsw};
}

void report(int speed, int words, std::size_t textUnits, const Usage &before, const Usage &after, Clock::duration wall)
{
    const double wallMs = std::chrono::duration<double, std::milli>(wall).count();
    std::printf("%-10s %5d wpm  words %5d  text %8lld units  CPU %6.3f ms/word (system %5.3f)"
                "  main thread %6.3f  achieved %7.1f wpm  switches/word %5.2f%s\n",
                qPrintable(QGuiApplication::platformName()), speed, words, static_cast<long long>(textUnits),
                (after.processMs - before.processMs) / words, (after.systemMs - before.systemMs) / words,
                (after.threadMs - before.threadMs) / words, words * 60000.0 / wallMs,
                static_cast<double>(after.switches - before.switches) / words,
                QAccessible::isActive() ? "  assistive tool listening" : "");
}

void measureFloor(QLabel &label, int speed, int words)
{
    const auto delay = std::chrono::milliseconds(SpeedValues::delayFor(speed));
    const Usage before = usage();
    const Clock::time_point start = Clock::now();
    Clock::time_point due = start;
    for (int word = 0; word < words; ++word) {
        label.setText(QString::fromUtf16(Words[word % WordCount]));
        label.repaint();
        due += delay;
        std::this_thread::sleep_until(due);
        QCoreApplication::processEvents();
    }
    const Clock::time_point end = Clock::now();
    report(speed, words, 0, before, usage(), end - start);
    std::fflush(stdout);
}

int runFloor(int words, const QStringList &speeds)
{
    TForm8 layout; // for lWord's place and font only
    const QLabel *lWord = layout.findChild<QLabel *>("lWord");
    QWidget window;
    window.setFixedSize(layout.size());
    QLabel label(&window);
    label.setGeometry(lWord->geometry());
    label.setFont(lWord->font());
    label.setAlignment(lWord->alignment());
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return 1;
    QTest::qWait(200);
    for (const QString &speed : speeds)
        measureFloor(label, speed.toInt(), words);
    return 0;
}

void measure(TForm8 &form, PaintCounter &paints, int speed, int words, int endPosition)
{
    auto *tbM = form.findChild<TrackBar *>("tbM");
    form.findChild<TrackBar *>("tbSpeed")->setPosition(speed);
    tbM->setPosition(1);
    // Pause as the slider passes the last word's separator, as a user would.
    const QMetaObject::Connection stopper = QObject::connect(tbM, &TrackBar::Changed, &form, [&] {
        if (tbM->Position() >= endPosition)
            form.akPauseExecute();
    });

    paints.counts.clear();
    Clock::time_point start;
    Clock::time_point end;
    Usage before{};
    Usage after{};
    {
        Bench::PaintWatch watch;
        paints.watch = &watch;
        before = usage();
        start = Clock::now();
        form.findChild<SpeedButton *>("SpeedButton1")->click();
        end = Clock::now();
        after = usage();
        paints.watch = nullptr;
    }
    QObject::disconnect(stopper);

    report(speed, words, form.findChild<Memo *>("m1")->textLength(), before, after, end - start);
    std::printf("           paints/word");
    for (auto count = paints.counts.cbegin(); count != paints.counts.cend(); ++count)
        std::printf("  %s %.2f", qPrintable(count.key()), static_cast<double>(count.value()) / words);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    Application application(argc, argv);
    applyIdentity();
    Fonts::supplyMissingFonts();

    QStringList arguments = QCoreApplication::arguments().mid(1);
    // An option and the value after it, wherever they stand.
    auto takeValue = [&](const QString &option) {
        const qsizetype at = arguments.indexOf(option);
        if (at < 0 || at + 1 >= arguments.size())
            return QString();
        const QString value = arguments.at(at + 1);
        arguments.remove(at, 2);
        return value;
    };
    const qsizetype textUnits = takeValue(QStringLiteral("--text-units")).toLongLong();
    const QStringList hidden = takeValue(QStringLiteral("--hide")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const bool floor = arguments.removeAll(QStringLiteral("--floor")) > 0;
    const bool skin = arguments.removeAll(QStringLiteral("--no-skin")) == 0;
    const int words = arguments.isEmpty() ? 1500 : arguments.takeFirst().toInt();
    if (arguments.isEmpty())
        arguments = {"1000", "300"};
    if (floor)
        return runFloor(words, arguments);

    if (skin && !TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), false)) {
        std::fprintf(stderr, "the skin is missing\n");
        return 1;
    }

    PaintCounter paints;
    application.installEventFilter(&paints);
    TForm8 form;
    for (const QString &name : hidden) {
        if (auto *control = form.findChild<QWidget *>(name))
            control->hide();
    }
    form.show();
    // As when the user has pasted a text and clicks Play: the window is active, and the
    // text box keeps the focus (the buttons take none), so its cursor blinks on.
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    int endPosition = 0;
    auto *m1 = form.findChild<Memo *>("m1");
    m1->setPlainText(prose(words, textUnits, &endPosition));
    m1->setFocus();
    // Whatever the window still has to do after showing and loading is not a word's cost.
    QTest::qWait(200);
    for (const QString &speed : arguments)
        measure(form, paints, speed.toInt(), words, endPosition);
    return 0;
}
