// How long does the text box take to take a text, and how much memory? Puts texts of many
// shapes into a shown text box set up like m1: prose of 1 MB and 10 MB, single lines of a
// repeated letter, of hex digits and of words, blank lines, a word a line and prose in
// lines of 70 bytes up to Memo::Capacity, the same shapes at the text box's bounds of
// lines and line length, and a book of 300000 lines. Each goes in the way Open takes it
// (read and decoded within the text box's capacity, then Memo::setText) and again
// the way a paste takes it (read whole, then Memo::paste, which refuses it whole when it
// does not fit),
// and prints the time to load, to set the text, to paint, until the window answers again
// (a posted event comes through), the cost of one more typed character, and the peak
// resident memory. A text that Open refuses is reported with the message the user sees.
//
//   bench_load [--runs N] [units[:width] ...]      e.g. bench_load --runs 3 8388608 12582912:1
//
// With --runs each text is measured N times, one row a run: on a busy machine the
// fastest row is the one to read.
//
// Each extra argument adds a prose text of that many code units in lines of `width` bytes
// (70 if not given, 1 for a word a line), opened with a capacity of at least its length:
// the figures to choose Memo::Capacity from.
//
// Each text is measured in a process of its own, so that one peak does not hide the next,
// and a process that takes longer than two minutes is stopped and reported as such.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "Failure.h"
#include "Memo.h"
#include "Strings.h"
#include "TextDecoding.h"
#include "TextFileReader.h"
#include "TextShapes.h"
#include "Unicode.h"
#include "fmMain.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

bool write(const QString &path, const std::string &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

qsizetype lineCount(const QString &text)
{
    return text.count(QLatin1String("\r\n")) + 1;
}

// The child: one file into a shown text box, opened or pasted.
int measure(int argc, char **argv)
{
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    const qsizetype capacity = QByteArray(argv[4]).toLongLong();
    const bool paste = std::strcmp(argv[5], "paste") == 0;

    TForm8 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    Memo &memo = *form.findChild<Memo *>("m1");
    memo.setFocus();
    // A refused paste is told here rather than in the error report's box.
    struct Refused : Refusal
    {
        std::optional<std::u16string> message;
        void beep() override {}
        void report(const Failure &failure) override { message = failure.message(); }
    } refused;
    memo.setRefusal(&refused);
    const long before = peakKiB();

    QElapsedTimer timer;
    timer.start();
    QString text;
    try {
        // A paste is refused by the text box itself.
        TextCapacity fits;
        if (!paste)
            fits = memo.capacity();
        fits.units = paste ? 4 * capacity : capacity;
        TextFileReader reader;
        const std::string bytes
            = reader.readFile(path.toStdU16String(), TextDecoding::byteLimit(std::size_t(fits.units)));
        text = toQString(TextDecoding::decodeText(bytes, fits, TextDecoding::Windows1252()));
    } catch (const Failure &failure) {
        std::printf("%-26s %-5s %s\n", qPrintable(name), argv[5], failure.what());
        return 0;
    }
    if (paste)
        QApplication::clipboard()->setText(text);
    const qint64 loaded = timer.nsecsElapsed();
    if (paste)
        memo.paste();
    else
        memo.setText(toU16View(text));
    const qint64 set = timer.nsecsElapsed();
    if (refused.message) {
        std::printf("%-26s %-5s refused in %.1f ms: %s\n", qPrintable(name), argv[5], ms(set - loaded),
                    toUtf8(*refused.message).c_str());
        return 0;
    }
    form.repaint();
    const qint64 shown = timer.nsecsElapsed();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    const qint64 answered = timer.nsecsElapsed();
    const auto units = qsizetype(memo.textLength());
    const qsizetype lines = lineCount(memo.crLfText());

    // Time for one more character typed where the cursor stands, and its paint.
    QElapsedTimer keyTimer;
    keyTimer.start();
    QTest::keyClick(&memo, Qt::Key_A);
    form.repaint();
    QCoreApplication::processEvents();
    const qint64 typed = keyTimer.nsecsElapsed();

    std::printf("%-26s %-5s %10lld %10lld %8lld %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", qPrintable(name),
                argv[5], qlonglong(QFile(path).size()), qlonglong(units), qlonglong(lines), ms(loaded),
                ms(set - loaded), ms(shown - set), ms(answered - shown), ms(answered), ms(typed), before / 1024.0,
                peakKiB() / 1024.0);
    return 0;
}

constexpr int TimeLimitSeconds = 120;

// The running binary again, in measuring mode.
int spawn(const QString &path, const QByteArray &name, qsizetype capacity, const char *via)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray capacityArg = QByteArray::number(qlonglong(capacity));
    char modeArg[] = "--measure";
    char self[] = "/proc/self/exe";
    char *args[] = {self,
                    modeArg,
                    const_cast<char *>(file.constData()),
                    const_cast<char *>(name.constData()),
                    const_cast<char *>(capacityArg.constData()),
                    const_cast<char *>(via),
                    nullptr};
    std::fflush(stdout);
    pid_t child = 0;
    if (posix_spawn(&child, self, nullptr, nullptr, args, environ) != 0)
        return 1;
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (timer.elapsed() > TimeLimitSeconds * 1000) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            std::printf("%-26s %-5s more than %d s, stopped\n", name.constData(), via, TimeLimitSeconds);
            std::fflush(stdout);
            return 1;
        }
        usleep(20 * 1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 6 && std::strcmp(argv[1], "--measure") == 0)
        return measure(argc, argv);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    int runs = 1;
    int firstArg = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = qMax(1, QByteArray(argv[2]).toInt());
        firstArg = 3;
    }
    const TextCapacity box{qsizetype(Memo::Capacity), qsizetype(Memo::LineCapacity),
                           qsizetype(Memo::LineLengthCapacity)};
    std::vector<TextShapes::Shape> cases = TextShapes::shapes(box);
    for (int i = firstArg; i < argc; ++i) {
        const QList<QByteArray> parts = QByteArray(argv[i]).split(':');
        const qsizetype units = parts.at(0).toLongLong();
        const int width = parts.size() > 1 ? parts.at(1).toInt() : 70;
        if (units > 0 && width > 0)
            cases.push_back(TextShapes::proseOf(argv[i], units, width, box));
    }

    std::printf("Memo::Capacity = %lld code units, Memo::LineCapacity = %lld lines, "
                "Memo::LineLengthCapacity = %lld code units\n",
                qlonglong(box.units), qlonglong(box.lines), qlonglong(box.lineLength));
    std::printf("%-26s %-5s %10s %10s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "text", "via", "bytes", "units", "lines",
                "load", "set", "paint", "answer", "total", "key", "rss0", "peak");
    std::printf("%-26s %-5s %10s %10s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "", "", "", "", "", "ms", "ms", "ms",
                "ms", "ms", "ms", "MiB", "MiB");
    int failures = 0;
    for (const TextShapes::Shape &shape : cases) {
        const QString path = dir.filePath(QStringLiteral("text.txt"));
        if (!write(path, shape.bytes()))
            return 1;
        for (const char *via : {"open", "paste"}) {
            for (int run = 0; run < runs; ++run)
                failures += spawn(path, QByteArray::fromStdString(shape.name), shape.capacity, via);
        }
    }
    return failures == 0 ? 0 : 1;
}
