// How long does opening a text file take, and how much memory? Loads prose files of 1 MB
// and 10 MB, and texts of exactly MemoControl::Capacity code units, in lines of 70 bytes and in
// lines of one word, read and decoded as the Open command does into a shown text box set up like
// m1, and prints per file the time to load, to set the text, to paint, and the peak
// resident memory. The text box's cost grows with the number of lines.
//
//   bench_load [units ...]      e.g. bench_load 8388608 12582912
//
// Each extra argument adds a prose text of that many code units, loaded with a capacity
// of at least its length: the figures to choose MemoControl::Capacity from.
//
// Each file is measured in a process of its own, so that one peak does not hide the next.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "Failure.h"
#include "Memo.h"
#include "TextDecoding.h"
#include "TextFileReader.h"
#include "fmMain.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <iterator>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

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

// UTF-8 prose with bare LF line breaks, lines of at most `width` bytes (or one word), a
// blank line every eighth line. It stops at `bytes` bytes, or once its text (LF counting 2) reaches `units`
// code units, whichever comes first, padded with spaces to hit the mark exactly.
QByteArray prose(qsizetype bytes, qsizetype units, int width)
{
    static const char *const words[] = {
        "the", "reader", "follows", "each", "word", "and", "a", "sentence", "ends", "speed",
        "comes", "with", "practice", "eyes", "move", "less", "page", "line", "of", "to",
        "czytanie", "szybkie", "słowo", "każde", "zdanie", "oko", "ćwiczenie", "źródło", "żółw",
        "tekst", "prędkość", "naprzód",
    };
    constexpr quint32 wordCount = quint32(std::size(words));

    QByteArray out;
    out.reserve(bytes);
    qsizetype textUnits = 0;
    quint32 seed = 12345;
    qsizetype lineStart = 0;
    int lines = 0;
    bool sentenceStart = true;
    for (;;) {
        seed = seed * 1664525u + 1013904223u;
        QByteArray word = words[(seed >> 16) % wordCount];
        if (sentenceStart && word.at(0) >= 'a' && word.at(0) <= 'z')
            word[0] = char(word.at(0) - 'a' + 'A');
        sentenceStart = (seed >> 8) % 9 == 0;
        if (sentenceStart)
            word += '.';
        QByteArray piece = (out.size() == lineStart) ? word : " " + word;
        if (out.size() - lineStart + piece.size() > width) {
            piece = ++lines % 8 == 0 ? "\n\n" + word : "\n" + word;
            lineStart = out.size() + piece.size() - word.size();
        }
        const qsizetype pieceUnits = QString::fromUtf8(piece).size() + piece.count('\n');
        if (out.size() + piece.size() > bytes || textUnits + pieceUnits > units)
            break;
        out += piece;
        textUnits += pieceUnits;
    }
    const qsizetype pad = qMin(bytes - out.size(), units - textUnits);
    out += QByteArray(pad, ' ');
    return out;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The child: one file into a shown text box.
int measure(int argc, char **argv)
{
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    const qsizetype capacity = QByteArray(argv[4]).toLongLong();

    TForm8 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    Memo &memo = *form.findChild<Memo *>("m1");
    const long before = peakKiB();

    QElapsedTimer timer;
    timer.start();
    std::u16string text;
    try {
        TextFileReader reader;
        const std::string bytes = reader.readFile(path.toStdU16String(), TextDecoding::byteLimit(std::size_t(capacity)));
        text = TextDecoding::decodeText(bytes, std::size_t(capacity), TextDecoding::Windows1252());
    } catch (const Failure &failure) {
        std::printf("%-20s %s\n", qPrintable(name), failure.what());
        return 1;
    }
    const qint64 loaded = timer.nsecsElapsed();
    memo.setText(text);
    const qint64 set = timer.nsecsElapsed();
    form.repaint();
    QCoreApplication::processEvents();
    const qint64 shown = timer.nsecsElapsed();

    std::printf("%-20s %10lld %10lld %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", qPrintable(name),
                qlonglong(QFile(path).size()), qlonglong(memo.textLength()), ms(loaded), ms(set - loaded),
                ms(shown - set), ms(shown), before / 1024.0, peakKiB() / 1024.0);
    return 0;
}

// The running binary again, in measuring mode.
int spawn(const QString &path, const QByteArray &name, qsizetype capacity)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray capacityArg = QByteArray::number(qlonglong(capacity));
    char modeArg[] = "--measure";
    char self[] = "/proc/self/exe";
    char *args[] = {self, modeArg, const_cast<char *>(file.constData()), const_cast<char *>(name.constData()),
                    const_cast<char *>(capacityArg.constData()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self, nullptr, nullptr, args, environ) != 0)
        return 1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && std::strcmp(argv[1], "--measure") == 0)
        return measure(argc, argv);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    struct Case
    {
        QByteArray name;
        qsizetype bytes;
        qsizetype units;
        int width;
    };
    constexpr auto Capacity = qsizetype(MemoControl::Capacity);
    QList<Case> cases = {
        {"prose 1 MB", 1000 * 1000, Capacity, 70},
        {"prose 10 MB", 10 * 1000 * 1000, Capacity, 70},
        {"at the capacity", 4 * Capacity, Capacity, 70},
        {"same, a word a line", 4 * Capacity, Capacity, 1},
    };
    for (int i = 1; i < argc; ++i) {
        const qsizetype units = QByteArray(argv[i]).toLongLong();
        if (units > 0)
            cases.append({"prose of " + QByteArray(argv[i]), 4 * units, units, 70});
    }

    std::printf("capacity = %lld code units\n", qlonglong(MemoControl::Capacity));
    std::printf("%-20s %10s %10s %8s %8s %8s %8s %8s %8s\n", "file", "bytes", "units", "load", "setText",
                "paint", "total", "rss0", "peak");
    std::printf("%-20s %10s %10s %8s %8s %8s %8s %8s %8s\n", "", "", "", "ms", "ms", "ms", "ms", "MiB", "MiB");
    std::fflush(stdout);
    int failures = 0;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("prose.txt"));
        if (!write(path, prose(c.bytes, c.units, c.width)))
            return 1;
        failures += spawn(path, c.name, qMax(Capacity, c.units));
    }
    return failures == 0 ? 0 : 1;
}
