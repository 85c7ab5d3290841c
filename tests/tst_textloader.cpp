/*
 * Checks TextLoader: decodeText turns raw bytes into text, and loadTextFile reads a path, enforces
 * a capacity and throws Failure when it refuses. Rows show the decoding rules: a byte-order mark
 * picks UTF-8 or UTF-16 and is dropped, text without one is read as UTF-8 only when strictly valid
 * and otherwise wholly as windows-1252, and every line break becomes CR LF. The capacity counts
 * decoded code units, lines and line length. Fixtures are written into a temporary folder; helpers
 * turn thrown failures into compared strings, restore the working folder and keep a FIFO open from
 * hanging the run.
 */
#include "Failure.h"
#include "TextLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a QString unit by unit, so expected texts can hold lone surrogates, NUL and U+FFFE
// exactly.
QString units(std::initializer_list<char16_t> codeUnits)
{
    return QString(reinterpret_cast<const QChar *>(codeUnits.begin()), qsizetype(codeUnits.size()));
}

// The one message compared for every capacity refusal: units, lines, line length, the sparse file
// and the /proc file.
const QString TooLarge = QStringLiteral("Text exceeds memo capacity");

// On success the text is set and failure is empty; on a Failure the text is empty and failure
// holds its message.
struct Loaded
{
    QString text;
    QString failure;
};

// A failure becomes a compared value, not an exception that ends the test run.
Loaded load(const QString &path, qsizetype capacity = 1000)
{
    // Only Failure is caught; any other exception still escapes and fails the test.
    try {
        return {TextLoader::loadTextFile(path, capacity), QString()};
    } catch (const Failure &failure) {
        return {QString(), failure.message()};
    }
}

// Empty when loading succeeded, so comparing it with an expected message fails visibly.
QString failureOf(const QString &path, qsizetype capacity = 1000)
{
    return load(path, capacity).failure;
}

// The expected form is: Cannot open file "path". reason, where reason is the system's text, such
// as "No such file or directory".
QString cannotOpen(const QString &fullPath, const QString &reason)
{
    return QStringLiteral("Cannot open file \"") + fullPath + QStringLiteral("\". ") + reason;
}

// Restores the working directory on every path out of a test.
class CurrentDirectory
{
public:
    // The destructor matters because a failing QCOMPARE returns from the test function at once.
    explicit CurrentDirectory(const QString &path) : m_saved(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentDirectory() { QDir::setCurrent(m_saved); }

private:
    QString m_saved;
};

// A loader that opens a FIFO waits there for a writer. Should that happen, this becomes the
// writer after a while and closes at once, so that the test fails instead of hanging.
class FifoUnblocker
{
public:
    // The thread waits up to 10 s for the destructor's signal; only on timeout does it open the
    // FIFO for writing, which releases a reader waiting in open, and closes it at once so that
    // reader sees end of file.
    explicit FifoUnblocker(const QString &fifo)
        : m_path(QFile::encodeName(fifo))
        , m_thread([this] {
            std::unique_lock lock(m_mutex);
            // The predicate reads m_finished under the mutex, so a notify sent before the wait
            // began, or a spurious wakeup, cannot be mistaken.
            if (!m_done.wait_for(lock, std::chrono::seconds(10), [this] { return m_finished; })) {
                // With O_NONBLOCK the open fails when no reader holds the FIFO, and the fd check
                // then does nothing.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        })
    {
    }

    // The flag is set under the lock before notifying, and join waits for the thread before any
    // member it uses is destroyed.
    ~FifoUnblocker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    // Encoded once here, so the thread only touches bytes.
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Declared last: members are built in declaration order, so the thread starts only after the
    // path, mutex, condition and flag it uses exist.
    std::thread m_thread;
};

} // namespace

class TestTextLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void decodeText_data();
    void decodeText();
    void windows1252_data();
    void windows1252();
    void loadTextFile_data();
    void loadTextFile();
    void symlinkToFileLoads();

    void capacity_data();
    void capacity();
    void linesAndLineLength_data();
    void linesAndLineLength();
    void hugeFileIsRefusedUnread();
    void procFileIsReadWhole();
    void procFileBeyondCapacity();

    void missingFile();
    void relativePathIsReportedFull();
    void directory();
    void fifo();
    void symlinkToFifo();
    void device();
    void danglingSymlink();
    void unreadableFile();

private:
    QString write(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
};

void TestTextLoader::initTestCase()
{
    // Every fixture is written inside this folder and goes with it at the end of the run.
    QVERIFY(m_dir.isValid());
    // The system's reasons in the failure texts are compared in English.
    std::setlocale(LC_MESSAGES, "C");
}

// Each call overwrites the named fixture, so data rows can share one name. qFatal is used because
// QVERIFY returns void and cannot stand in a function returning QString.
QString TestTextLoader::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

void TestTextLoader::decodeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Empty input and a mark with nothing after it both decode to an empty string.
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("UTF-8 mark only") << QByteArrayLiteral("\xEF\xBB\xBF") << QString();
    QTest::newRow("UTF-16 LE mark only") << QByteArrayLiteral("\xFF\xFE") << QString();
    QTest::newRow("UTF-16 BE mark only") << QByteArrayLiteral("\xFE\xFF") << QString();

    QTest::newRow("UTF-8 mark, one character") << QByteArrayLiteral("\xEF\xBB\xBF\xD0\xBA") << units({0x043A});
    QTest::newRow("UTF-16 LE mark, one character") << QByteArrayLiteral("\xFF\xFE\x3A\x04") << units({0x043A});
    QTest::newRow("UTF-16 BE mark, one character") << QByteArrayLiteral("\xFE\xFF\x04\x3A") << units({0x043A});
    QTest::newRow("UTF-8 mark, 4-byte character")
        << QByteArrayLiteral("\xEF\xBB\xBF\xF0\x9F\x98\x80") << units({0xD83D, 0xDE00});
    QTest::newRow("UTF-16 LE mark, surrogate pair")
        << QByteArrayLiteral("\xFF\xFE\x3D\xD8\x00\xDE") << units({0xD83D, 0xDE00});
    QTest::newRow("UTF-16 BE mark, surrogate pair")
        << QByteArrayLiteral("\xFE\xFF\xD8\x3D\xDE\x00") << units({0xD83D, 0xDE00});

    // A trailing odd byte under a UTF-16 mark becomes one U+FFFD.
    QTest::newRow("UTF-16 LE mark, odd byte count") << QByteArrayLiteral("\xFF\xFE\x41\x00\x42") << units({u'A', 0xFFFD});
    QTest::newRow("UTF-16 BE mark, odd byte count") << QByteArrayLiteral("\xFE\xFF\x00\x41\x00") << units({u'A', 0xFFFD});
    QTest::newRow("UTF-16 LE mark and one byte") << QByteArrayLiteral("\xFF\xFE\x41") << units({0xFFFD});
    // Under a UTF-16 mark, lone or misordered surrogates are kept unit for unit, not replaced.
    QTest::newRow("UTF-16 LE mark, lone high surrogate")
        << QByteArrayLiteral("\xFF\xFE\x00\xD8\x41\x00") << units({0xD800, u'A'});
    QTest::newRow("UTF-16 BE mark, lone low surrogate at the end")
        << QByteArrayLiteral("\xFE\xFF\x00\x41\xDC\x00") << units({u'A', 0xDC00});
    QTest::newRow("UTF-16 LE mark, pair in the wrong order")
        << QByteArrayLiteral("\xFF\xFE\x00\xDE\x3D\xD8") << units({0xDE00, 0xD83D});
    QTest::newRow("UTF-16 LE mark, NUL unit") << QByteArrayLiteral("\xFF\xFE\x00\x00") << units({0x0000});
    // Only two bytes are taken as the mark; the following 00 00 is a NUL unit.
    QTest::newRow("UTF-32 LE mark is read as UTF-16 LE")
        << QByteArrayLiteral("\xFF\xFE\x00\x00\x41\x00\x00\x00") << units({0x0000, u'A', 0x0000});

    // With a UTF-8 mark, each maximal ill-formed subsequence becomes one U+FFFD.
    QTest::newRow("UTF-8 mark, encoded surrogate")
        << QByteArrayLiteral("\xEF\xBB\xBF\xED\xA0\x80") << units({0xFFFD, 0xFFFD, 0xFFFD});
    // Under a UTF-8 mark, bad sequences are replaced in place and the file stays UTF-8.
    QTest::newRow("UTF-8 mark, truncated sequence at the end")
        << QByteArrayLiteral("\xEF\xBB\xBF\x61\xE2\x82") << units({u'a', 0xFFFD});
    QTest::newRow("UTF-8 mark, overlong slash")
        << QByteArrayLiteral("\xEF\xBB\xBF\xC0\xAF\x61") << units({0xFFFD, 0xFFFD, u'a'});
    QTest::newRow("UTF-8 mark, stray continuation byte")
        << QByteArrayLiteral("\xEF\xBB\xBF\x61\x80\x62") << units({u'a', 0xFFFD, u'b'});
    QTest::newRow("UTF-8 mark, a windows-1252 letter is not read as one")
        << QByteArrayLiteral("\xEF\xBB\xBF" "caf\xE9") << units({u'c', u'a', u'f', 0xFFFD});

    // Only the first mark is removed; a second decodes as U+FEFF in the text.
    QTest::newRow("UTF-8 mark twice: the second is text")
        << QByteArrayLiteral("\xEF\xBB\xBF\xEF\xBB\xBF\x61") << units({0xFEFF, u'a'});
    QTest::newRow("UTF-16 LE mark twice: the second is text")
        << QByteArrayLiteral("\xFF\xFE\xFF\xFE\x41\x00") << units({0xFEFF, u'A'});
    QTest::newRow("UTF-16 BE mark, then FF FE is U+FFFE") << QByteArrayLiteral("\xFE\xFF\xFF\xFE") << units({0xFFFE});
    // Without the full three-byte mark, EF BB is invalid UTF-8, so the whole file is read as
    // windows-1252.
    QTest::newRow("two bytes of the UTF-8 mark are no mark") << QByteArrayLiteral("\xEF\xBB") << units({0x00EF, 0x00BB});
    QTest::newRow("a mark after the first byte is text") << QByteArrayLiteral("\x61\xEF\xBB\xBF") << units({u'a', 0xFEFF});

    QTest::newRow("ASCII") << QByteArrayLiteral("Hello") << QStringLiteral("Hello");
    QTest::newRow("UTF-8 without a mark")
        << QByteArrayLiteral("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87") << units({u'Z', u'a', 0x017C, 0x00F3, 0x0142, 0x0107});
    QTest::newRow("UTF-8 without a mark, 4-byte character")
        << QByteArrayLiteral("\xF0\x9F\x98\x80") << units({0xD83D, 0xDE00});
    QTest::newRow("UTF-8 without a mark, highest code point")
        << QByteArrayLiteral("\xF4\x8F\xBF\xBF") << units({0xDBFF, 0xDFFF});
    QTest::newRow("UTF-8 without a mark, noncharacter U+FFFE") << QByteArrayLiteral("\xEF\xBF\xBE") << units({0xFFFE});
    // NUL bytes are valid UTF-8 and are kept.
    QTest::newRow("NUL bytes") << QByteArrayLiteral("a\0b\0") << units({u'a', 0, u'b', 0});

    // Anything that is not strictly valid UTF-8 is windows-1252, the whole file.
    QTest::newRow("one bad byte makes the whole file windows-1252")
        << QByteArrayLiteral("\xC3\xA9\xE9") << units({0x00C3, 0x00A9, 0x00E9});
    // A sequence cut off at the end counts as invalid, so the file is read as windows-1252.
    QTest::newRow("truncated sequence at the end") << QByteArrayLiteral("caf\xC3") << units({u'c', u'a', u'f', 0x00C3});
    QTest::newRow("2-byte overlong") << QByteArrayLiteral("\xC0\xAF") << units({0x00C0, 0x00AF});
    // In windows-1252, byte 80 is the euro sign, which is where each U+20AC in these rows comes
    // from.
    QTest::newRow("3-byte overlong") << QByteArrayLiteral("\xE0\x80\xAF") << units({0x00E0, 0x20AC, 0x00AF});
    QTest::newRow("encoded surrogate") << QByteArrayLiteral("\xED\xA0\x80") << units({0x00ED, 0x00A0, 0x20AC});
    QTest::newRow("beyond U+10FFFF")
        << QByteArrayLiteral("\xF4\x90\x80\x80") << units({0x00F4, 0x0090, 0x20AC, 0x20AC});
    QTest::newRow("windows-1252 accented letter") << QByteArrayLiteral("caf\xE9") << units({u'c', u'a', u'f', 0x00E9});
    QTest::newRow("windows-1252 bytes 80 to 9F")
        << QByteArrayLiteral("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
                             "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F")
        << units({0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178});
    // Binary content is not refused; it goes through the windows-1252 path like any other invalid
    // UTF-8.
    QTest::newRow("binary bytes")
        << QByteArrayLiteral("\x00\xFF\x01\xFE\x7F") << units({0x0000, 0x00FF, 0x0001, 0x00FE, 0x007F});

    // LF alone, CR alone and CR LF each become one CR LF; LF then CR is two breaks, and CR CR LF
    // is a lone CR followed by a pair.
    QTest::newRow("bare LF") << QByteArrayLiteral("a\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("bare CR") << QByteArrayLiteral("a\rb") << QStringLiteral("a\r\nb");
    QTest::newRow("CR LF") << QByteArrayLiteral("a\r\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("mixed breaks") << QByteArrayLiteral("a\nb\rc\r\nd") << QStringLiteral("a\r\nb\r\nc\r\nd");
    QTest::newRow("CR at the end") << QByteArrayLiteral("a\r") << QStringLiteral("a\r\n");
    QTest::newRow("only a CR") << QByteArrayLiteral("\r") << QStringLiteral("\r\n");
    QTest::newRow("LF at the start") << QByteArrayLiteral("\na") << QStringLiteral("\r\na");
    QTest::newRow("blank lines of bare LF") << QByteArrayLiteral("\n\n") << QStringLiteral("\r\n\r\n");
    QTest::newRow("LF CR is two breaks") << QByteArrayLiteral("a\n\rb") << QStringLiteral("a\r\n\r\nb");
    QTest::newRow("CR CR LF is two breaks") << QByteArrayLiteral("\r\r\n") << QStringLiteral("\r\n\r\n");
    // Vertical tab, form feed, U+0085 and U+2028 stay as they are and are not made CR LF.
    QTest::newRow("other separators are no line breaks")
        << QByteArrayLiteral("a\x0B\x0C\xC2\x85\xE2\x80\xA8\x62") << units({u'a', 0x000B, 0x000C, 0x0085, 0x2028, u'b'});
    QTest::newRow("UTF-8 mark, bare LF") << QByteArrayLiteral("\xEF\xBB\xBF\x61\x0A") << QStringLiteral("a\r\n");
    QTest::newRow("UTF-16 LE mark, CR at the end") << QByteArrayLiteral("\xFF\xFE\x61\x00\x0D\x00") << QStringLiteral("a\r\n");
    QTest::newRow("UTF-16 BE mark, bare LF")
        << QByteArrayLiteral("\xFE\xFF\x00\x61\x00\x0A\x00\x62") << QStringLiteral("a\r\nb");
    QTest::newRow("UTF-16 LE mark, CR LF") << QByteArrayLiteral("\xFF\xFE\x0D\x00\x0A\x00") << QStringLiteral("\r\n");
    // Line breaks are looked for in decoded units, so a single unit 0D0A is no break.
    QTest::newRow("UTF-16 LE unit 0D0A is no line break") << QByteArrayLiteral("\xFF\xFE\x0A\x0D") << units({0x0D0A});
    QTest::newRow("UTF-16 BE unit 0A0D is no line break") << QByteArrayLiteral("\xFE\xFF\x0A\x0D") << units({0x0A0D});
    QTest::newRow("windows-1252, bare CR") << QByteArrayLiteral("\xE9\r") << units({0x00E9, u'\r', u'\n'});
    // The windows-1252 pass decodes from the first byte again, so breaks before the bad byte are
    // converted once, not twice.
    QTest::newRow("windows-1252 after a UTF-8 start keeps its breaks")
        << QByteArrayLiteral("a\r\nb\n\xC3\xA9\r\xE9") << units({u'a', u'\r', u'\n', u'b', u'\r', u'\n', 0x00C3, 0x00A9, u'\r', u'\n', 0x00E9});
    QTest::newRow("windows-1252 after a CR starts afresh")
        << QByteArrayLiteral("\nA\r\x80") << units({u'\r', u'\n', u'A', u'\r', u'\n', 0x20AC});
}

void TestTextLoader::decodeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextLoader::decodeText(bytes), text);
}

// Each row decodes one byte alone; a lone byte from 80 to FF is never valid UTF-8, so every row
// takes the windows-1252 path. Bytes 81, 8D, 8F, 90 and 9D, undefined there, map to the code point
// of the same number.
void TestTextLoader::windows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<char16_t>("unit");

    QTest::newRow("80 euro sign") << QByteArrayLiteral("\x80") << char16_t(0x20AC);
    QTest::newRow("81 undefined") << QByteArrayLiteral("\x81") << char16_t(0x0081);
    QTest::newRow("82 low single quote") << QByteArrayLiteral("\x82") << char16_t(0x201A);
    QTest::newRow("83 f with hook") << QByteArrayLiteral("\x83") << char16_t(0x0192);
    QTest::newRow("84 low double quote") << QByteArrayLiteral("\x84") << char16_t(0x201E);
    QTest::newRow("85 ellipsis") << QByteArrayLiteral("\x85") << char16_t(0x2026);
    QTest::newRow("86 dagger") << QByteArrayLiteral("\x86") << char16_t(0x2020);
    QTest::newRow("87 double dagger") << QByteArrayLiteral("\x87") << char16_t(0x2021);
    QTest::newRow("88 circumflex") << QByteArrayLiteral("\x88") << char16_t(0x02C6);
    QTest::newRow("89 per mille") << QByteArrayLiteral("\x89") << char16_t(0x2030);
    QTest::newRow("8A S caron") << QByteArrayLiteral("\x8A") << char16_t(0x0160);
    QTest::newRow("8B single left angle quote") << QByteArrayLiteral("\x8B") << char16_t(0x2039);
    QTest::newRow("8C OE ligature") << QByteArrayLiteral("\x8C") << char16_t(0x0152);
    QTest::newRow("8D undefined") << QByteArrayLiteral("\x8D") << char16_t(0x008D);
    QTest::newRow("8E Z caron") << QByteArrayLiteral("\x8E") << char16_t(0x017D);
    QTest::newRow("8F undefined") << QByteArrayLiteral("\x8F") << char16_t(0x008F);
    QTest::newRow("90 undefined") << QByteArrayLiteral("\x90") << char16_t(0x0090);
    QTest::newRow("91 left single quote") << QByteArrayLiteral("\x91") << char16_t(0x2018);
    QTest::newRow("92 right single quote") << QByteArrayLiteral("\x92") << char16_t(0x2019);
    QTest::newRow("93 left double quote") << QByteArrayLiteral("\x93") << char16_t(0x201C);
    QTest::newRow("94 right double quote") << QByteArrayLiteral("\x94") << char16_t(0x201D);
    QTest::newRow("95 bullet") << QByteArrayLiteral("\x95") << char16_t(0x2022);
    QTest::newRow("96 en dash") << QByteArrayLiteral("\x96") << char16_t(0x2013);
    QTest::newRow("97 em dash") << QByteArrayLiteral("\x97") << char16_t(0x2014);
    QTest::newRow("98 small tilde") << QByteArrayLiteral("\x98") << char16_t(0x02DC);
    QTest::newRow("99 trade mark") << QByteArrayLiteral("\x99") << char16_t(0x2122);
    QTest::newRow("9A s caron") << QByteArrayLiteral("\x9A") << char16_t(0x0161);
    QTest::newRow("9B single right angle quote") << QByteArrayLiteral("\x9B") << char16_t(0x203A);
    QTest::newRow("9C oe ligature") << QByteArrayLiteral("\x9C") << char16_t(0x0153);
    QTest::newRow("9D undefined") << QByteArrayLiteral("\x9D") << char16_t(0x009D);
    QTest::newRow("9E z caron") << QByteArrayLiteral("\x9E") << char16_t(0x017E);
    QTest::newRow("9F Y diaeresis") << QByteArrayLiteral("\x9F") << char16_t(0x0178);
    QTest::newRow("A0 no-break space") << QByteArrayLiteral("\xA0") << char16_t(0x00A0);
    QTest::newRow("C0 A grave") << QByteArrayLiteral("\xC0") << char16_t(0x00C0);
    QTest::newRow("E9 e acute") << QByteArrayLiteral("\xE9") << char16_t(0x00E9);
    QTest::newRow("FF y diaeresis") << QByteArrayLiteral("\xFF") << char16_t(0x00FF);
}

void TestTextLoader::windows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(char16_t, unit);
    QCOMPARE(TextLoader::decodeText(bytes), units({unit}));
}

// The same cases through a file on disk.
void TestTextLoader::loadTextFile_data()
{
    // Same columns and rows as decodeText, so every decoding case is also checked through a file
    // on disk.
    decodeText_data();
}

void TestTextLoader::loadTextFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const Loaded loaded = load(write(QStringLiteral("fixture.txt"), bytes));
    QCOMPARE(loaded.failure, QString());
    QCOMPARE(loaded.text, text);
}

// The link is followed to the regular file it names, and its text is decoded as usual.
void TestTextLoader::symlinkToFileLoads()
{
    const QString target = write(QStringLiteral("target.txt"), QByteArrayLiteral("one\ntwo"));
    const QString link = m_dir.filePath(QStringLiteral("to-target.txt"));
    QVERIFY(QFile::link(target, link));
    const Loaded loaded = load(link);
    QCOMPARE(loaded.failure, QString());
    QCOMPARE(loaded.text, QStringLiteral("one\r\ntwo"));
}

// The length column is the decoded length in code units: a bare LF counts 2 because it becomes CR
// LF, a 4-byte UTF-8 character counts 2 as a surrogate pair, and a mark counts nothing.
void TestTextLoader::capacity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qlonglong>("capacity");
    QTest::addColumn<qlonglong>("length");

    QTest::newRow("empty file, capacity 0") << QByteArray() << 0LL << 0LL;
    QTest::newRow("one character, capacity 0") << QByteArrayLiteral("a") << 0LL << 1LL;
    QTest::newRow("ASCII at the capacity") << QByteArrayLiteral("abcdef") << 6LL << 6LL;
    QTest::newRow("ASCII one over") << QByteArrayLiteral("abcdef") << 5LL << 6LL;
    QTest::newRow("bare LF counts 2, at the capacity") << QByteArrayLiteral("abc\n") << 5LL << 5LL;
    QTest::newRow("bare LF counts 2, one over") << QByteArrayLiteral("abc\n") << 4LL << 5LL;
    QTest::newRow("bare CR counts 2, one over") << QByteArrayLiteral("abc\r") << 4LL << 5LL;
    QTest::newRow("CR LF counts 2, at the capacity") << QByteArrayLiteral("abc\r\n") << 5LL << 5LL;
    QTest::newRow("2-byte UTF-8 counts 1") << QByteArrayLiteral("\xC3\xA9\xC3\xA9\xC3\xA9") << 3LL << 3LL;
    QTest::newRow("4-byte UTF-8 counts 2, at the capacity") << QByteArrayLiteral("\xF0\x9F\x98\x80") << 2LL << 2LL;
    QTest::newRow("4-byte UTF-8 counts 2, one over") << QByteArrayLiteral("\xF0\x9F\x98\x80") << 1LL << 2LL;
    QTest::newRow("UTF-8 mark is not counted") << QByteArrayLiteral("\xEF\xBB\xBF" "ab") << 2LL << 2LL;
    QTest::newRow("UTF-16 mark is not counted") << QByteArrayLiteral("\xFF\xFE\x61\x00\x62\x00") << 2LL << 2LL;
    QTest::newRow("UTF-16 bare LF counts 2, one over") << QByteArrayLiteral("\xFF\xFE\x61\x00\x0A\x00") << 2LL << 3LL;
    QTest::newRow("UTF-16 odd byte counts 1") << QByteArrayLiteral("\xFF\xFE\x61\x00\x62") << 2LL << 2LL;
    QTest::newRow("windows-1252, one over") << QByteArrayLiteral("caf\xE9") << 3LL << 4LL;
    QTest::newRow("windows-1252 after a UTF-8 start, at the capacity")
        << QByteArrayLiteral("\xC3\xA9\xC3\xA9\xE9") << 5LL << 5LL;
    QTest::newRow("windows-1252 after a UTF-8 start, one over")
        << QByteArrayLiteral("\xC3\xA9\xC3\xA9\xE9") << 4LL << 5LL;
    // The most bytes a text at the capacity can take: a mark and 3 bytes a code unit.
    QTest::newRow("UTF-8 mark and 3-byte characters at the capacity")
        << QByteArrayLiteral("\xEF\xBB\xBF\xE2\x82\xAC\xE2\x82\xAC") << 2LL << 2LL;
    // Each truncated sequence under the mark becomes one U+FFFD, so 9 bytes still give 2 units.
    QTest::newRow("UTF-8 mark and 3-byte ill-formed sequences at the capacity")
        << QByteArrayLiteral("\xEF\xBB\xBF\xF0\x9F\x98\xF0\x9F\x98") << 2LL << 2LL;
    QTest::newRow("3-byte characters without a mark at the capacity")
        << QByteArrayLiteral("\xE2\x82\xAC\xE2\x82\xAC") << 2LL << 2LL;
    // Three 3-byte characters give 3 units, one more than the capacity of 2.
    QTest::newRow("3-byte characters without a mark, one over")
        << QByteArrayLiteral("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC") << 2LL << 3LL;
}

void TestTextLoader::capacity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qlonglong, capacity);
    QFETCH(qlonglong, length);

    const Loaded loaded = load(write(QStringLiteral("capacity.txt"), bytes), qsizetype(capacity));
    // Lengths up to and including the capacity fit; on refusal only the message is compared.
    if (length <= capacity) {
        QCOMPARE(loaded.failure, QString());
        QCOMPARE(loaded.text.size(), qsizetype(length));
    } else {
        QCOMPARE(loaded.failure, TooLarge);
    }
}

// A line count is breaks plus one, so a break at the end begins another line; a line's length
// leaves out its break. The Unlimited column leaves that limit unchecked.
void TestTextLoader::linesAndLineLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qlonglong>("lines");
    QTest::addColumn<qlonglong>("lineLength");
    QTest::addColumn<bool>("fits");

    const qlonglong any = TextCapacity::Unlimited;
    QTest::newRow("empty text is one line") << QByteArray() << 1LL << any << true;
    QTest::newRow("lines at the capacity") << QByteArrayLiteral("a\nb\nc") << 3LL << any << true;
    QTest::newRow("a line break at the end begins one more") << QByteArrayLiteral("a\nb\nc\n") << 3LL << any << false;
    QTest::newRow("CR LF and a lone CR are one break each") << QByteArrayLiteral("a\r\nb\rc") << 3LL << any << true;
    QTest::newRow("CR LF and a lone CR, one line over") << QByteArrayLiteral("a\r\nb\rc") << 2LL << any << false;
    QTest::newRow("UTF-16 lines, one over") << QByteArrayLiteral("\xFF\xFE\x61\x00\x0A\x00\x62\x00") << 1LL << any
                                            << false;
    QTest::newRow("longest line at the capacity") << QByteArrayLiteral("abc\ndefg\nhi") << any << 4LL << true;
    QTest::newRow("longest line one over") << QByteArrayLiteral("abc\ndefg\nhi") << any << 3LL << false;
    QTest::newRow("the last line counts too") << QByteArrayLiteral("ab\ncdef") << any << 3LL << false;
    QTest::newRow("a line break is no part of a line") << QByteArrayLiteral("ab\r\ncd") << any << 2LL << true;
    QTest::newRow("a surrogate pair counts 2 in a line") << QByteArrayLiteral("\xF0\x9F\x98\x80") << any << 1LL
                                                         << false;
    // The ANSI decoding that follows a failed UTF-8 start counts from the start again.
    QTest::newRow("windows-1252 after a UTF-8 start, lines at the capacity")
        << QByteArrayLiteral("a\nb\n\xE9") << 3LL << any << true;
    QTest::newRow("windows-1252 after a UTF-8 start, longest line at the capacity")
        << QByteArrayLiteral("abc\xE9") << any << 4LL << true;
}

void TestTextLoader::linesAndLineLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qlonglong, lines);
    QFETCH(qlonglong, lineLength);
    QFETCH(bool, fits);

    // 1000 units are plenty for every row, so only the lines or line-length limit can refuse.
    TextCapacity capacity;
    capacity.units = 1000;
    capacity.lines = lines;
    capacity.lineLength = lineLength;
    const QString path = write(QStringLiteral("lines.txt"), bytes);
    QString failure;
    try {
        TextLoader::loadTextFile(path, capacity);
    } catch (const Failure &thrown) {
        failure = thrown.message();
    }
    QCOMPARE(failure, fits ? QString() : TooLarge);
}

void TestTextLoader::hugeFileIsRefusedUnread()
{
    // A sparse terabyte: reading it whole would exhaust the memory.
    QFile file(m_dir.filePath(QStringLiteral("huge.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The qint64 cast keeps 1 << 40 from overflowing int; the terabyte is a file size only, and no
    // data is written.
    if (!file.resize(qint64(1) << 40))
        QSKIP("The file system holds no sparse terabyte");
    file.close();
    QCOMPARE(failureOf(file.fileName(), 1000), TooLarge);
}

void TestTextLoader::procFileIsReadWhole()
{
    // Files under /proc report a size of 0.
    QFile proc(QStringLiteral("/proc/version"));
    if (!proc.open(QIODevice::ReadOnly))
        QSKIP("No /proc/version here");
    // The expected text comes from QFile's own read of the same file, with LF turned to CR LF as
    // the loader does.
    QString expected = QString::fromLatin1(proc.readAll());
    QVERIFY(!expected.isEmpty());
    expected.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    const Loaded loaded = load(proc.fileName(), 100000);
    QCOMPARE(loaded.failure, QString());
    QCOMPARE(loaded.text, expected);
}

void TestTextLoader::procFileBeyondCapacity()
{
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        QSKIP("No /proc/self/maps here");
    // Also a file reporting size 0, refused once what is read goes past 10 units.
    QCOMPARE(failureOf(QStringLiteral("/proc/self/maps"), 10), TooLarge);
}

void TestTextLoader::missingFile()
{
    const QString path = m_dir.filePath(QStringLiteral("missing.txt"));
    QCOMPARE(failureOf(path), cannotOpen(path, QStringLiteral("No such file or directory")));
}

void TestTextLoader::relativePathIsReportedFull()
{
    // Relative paths now resolve inside the fixture folder; the guard restores the old folder when
    // the test ends.
    const CurrentDirectory inFixtures(m_dir.path());
    const QString full = QDir::current().absoluteFilePath(QStringLiteral("missing.txt"));
    QVERIFY(QDir::isAbsolutePath(full));
    // A relative path is given, but the message must name the absolute one.
    QCOMPARE(failureOf(QStringLiteral("missing.txt")), cannotOpen(full, QStringLiteral("No such file or directory")));
}

void TestTextLoader::directory()
{
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.txt")));
    const QString path = m_dir.filePath(QStringLiteral("folder.txt"));
    QCOMPARE(failureOf(path), cannotOpen(path, QStringLiteral("Is a directory")));
}

void TestTextLoader::fifo()
{
    const QString path = m_dir.filePath(QStringLiteral("pipe.txt"));
    // Mode 0600 makes a FIFO only the owner may read and write.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QString failure;
    {
        // Scoped so the unblocker's thread has ended before the result is compared.
        const FifoUnblocker unblocker(path);
        failure = failureOf(path);
    }
    // The reason is not a system text: the loader refuses anything that is not a regular file.
    QCOMPARE(failure, cannotOpen(path, QStringLiteral("Not a regular file")));
}

void TestTextLoader::symlinkToFifo()
{
    const QString fifo = m_dir.filePath(QStringLiteral("linked-pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = m_dir.filePath(QStringLiteral("to-pipe.txt"));
    QVERIFY(QFile::link(fifo, link));
    QString failure;
    {
        // The unblocker opens the FIFO itself, while the failure must name the link that was
        // passed.
        const FifoUnblocker unblocker(fifo);
        failure = failureOf(link);
    }
    QCOMPARE(failure, cannotOpen(link, QStringLiteral("Not a regular file")));
}

void TestTextLoader::device()
{
    const QString path = QStringLiteral("/dev/null");
    if (!QFile::exists(path))
        QSKIP("No /dev/null here");
    // A device is refused with the same reason as a FIFO.
    QCOMPARE(failureOf(path), cannotOpen(path, QStringLiteral("Not a regular file")));
}

void TestTextLoader::danglingSymlink()
{
    const QString link = m_dir.filePath(QStringLiteral("dangling.txt"));
    QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("gone.txt")), link));
    // The link exists but names no file, so the system reason is "No such file or directory",
    // reported under the link's path.
    QCOMPARE(failureOf(link), cannotOpen(link, QStringLiteral("No such file or directory")));
}

void TestTextLoader::unreadableFile()
{
    if (::geteuid() == 0)
        QSKIP("Permissions do not stop root");
    const QString path = write(QStringLiteral("locked.txt"), QByteArrayLiteral("secret"));
    // Empty permissions take away every read right, the owner's included.
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    QCOMPARE(failureOf(path), cannotOpen(path, QStringLiteral("Permission denied")));
}

QTEST_GUILESS_MAIN(TestTextLoader)
#include "tst_textloader.moc"
