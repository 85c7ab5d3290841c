/*
 * Checks that reading a file from disk and decoding it gives either the text or the failure
 * message the Open command shows. It covers ordinary files, symbolic links, /proc files that
 * report no size, FIFOs, devices, directories, and missing or locked files. Every case goes
 * through load, which runs TextFileReader and then TextDecoding and turns a thrown Failure into a
 * string, so each test compares either the text or the failure message. Fixtures are written into
 * one temporary directory that lives for the whole run. Cases that could block or that change
 * process state are guarded by FifoUnblocker and CurrentDirectory.
 */
#include "DecodeCases.h"
#include "Failure.h"
#include "Strings.h"
#include "TextDecoding.h"
#include "TextFileReader.h"
#include "UserTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The failure message expected whenever the file's size or the decoded text passes the capacity;
// the window's report of the same failure adds a full stop.
const QString TooLarge = QStringLiteral("Text exceeds memo capacity");

// The outcome of one load: either decoded text with an empty failure, or an empty text with the
// failure's message.
struct Loaded
{
    QString text;
    QString failure;
};

// Reads and decodes a file as the Open command does. A failure becomes a compared value,
// not an exception that ends the test run.
Loaded load(const QString &path, const TextCapacity &capacity)
{
    try {
        TextFileReader reader;
        // The character capacity becomes a byte bound before reading, so the reader can refuse an
        // oversized file instead of reading it whole.
        const auto limit = TextDecoding::byteLimit(std::size_t(capacity.units));
        const std::string bytes = reader.readFile(path.toStdU16String(), limit);
        // Windows1252 is passed as the decoder's fallback encoding, and the same capacity that
        // bounded the read also bounds the decoded text.
        const auto text = TextDecoding::decodeText(bytes, capacity, TextDecoding::Windows1252());
        return {toQString(text), QString()};
    } catch (const Failure &failure) {
        return {QString(), toQString(failure.message())};
    }
}

// Overload taking only a unit count; the other fields of TextCapacity keep whatever its brace
// initialization gives them.
Loaded load(const QString &path, qsizetype units = 1000)
{
    return load(path, TextCapacity{units});
}

QString failureOf(const QString &path, qsizetype capacity = 1000)
{
    return load(path, capacity).failure;
}

// Builds the exact message expected for an open failure; for example, cannotOpen("/tmp/x", "Is a
// directory") gives: Cannot open file "/tmp/x". Is a directory
QString cannotOpen(const QString &fullPath, const QString &reason)
{
    return QStringLiteral("Cannot open file \"") + fullPath + QStringLiteral("\". ") + reason;
}

// Restores the working directory on every path out of a test.
class CurrentDirectory
{
public:
    // Changes the process-wide working directory, which every relative path sees until the object
    // is destroyed.
    explicit CurrentDirectory(const QString &path)
        : m_saved(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~CurrentDirectory() { QDir::setCurrent(m_saved); }

private:
    QString m_saved;
};

// A loader that opens a FIFO waits there for a writer. Should that happen, this becomes the
// writer after a while and closes at once, so that the test fails instead of hanging.
class FifoUnblocker
{
public:
    // The thread starts at once and waits up to ten seconds for m_finished. If the test finishes
    // first, the destructor wakes it and it does nothing. Otherwise it opens the FIFO for writing,
    // which releases a reader blocked in open, and closes it so that reader sees end of file.
    explicit FifoUnblocker(const QString &fifo)
        : m_path(QFile::encodeName(fifo))
        , m_thread([this] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::seconds(10), [this] { return m_finished; })) {
                // O_NONBLOCK keeps this open from blocking in turn: with no reader waiting it
                // fails, and nothing is closed.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        })
    {
    }

    // Setting the flag under the mutex before notifying means the waiting thread cannot miss the
    // wakeup, and join keeps the thread from outliving the members it uses.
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
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Declared last because members are initialized in declaration order, so the path, mutex,
    // condition variable and flag the thread reads all exist before it starts.
    std::thread m_thread;
};

} // namespace

class TestTextFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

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

    // One temporary directory for the whole run, so a fixture written under the same name in a
    // later row overwrites the earlier one.
    QTemporaryDir m_dir;
};

void TestTextFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The system's reasons in the failure texts are compared in English.
    std::setlocale(LC_MESSAGES, "C");
}

// Returns the full path of the fixture. A failed open or a short write stops the whole run with
// qFatal, so no test ever reads a partial fixture.
QString TestTextFiles::write(const QString &name, const QByteArray &bytes)
{
    QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// The decoding cases of the core's suite, through a file on disk.
void TestTextFiles::loadTextFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    for (const DecodeCases::Case &c : DecodeCases::decoded)
        QTest::newRow(c.name) << QByteArray::fromStdString(c.bytes) << toQString(c.text);
}

void TestTextFiles::loadTextFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const Loaded loaded = load(write(QStringLiteral("fixture.txt"), bytes));
    QCOMPARE(loaded.failure, QString());
    QCOMPARE(loaded.text, text);
}

// The link is followed to its target, and the line feed comes back expanded to CR LF.
void TestTextFiles::symlinkToFileLoads()
{
    const QString target = write(QStringLiteral("target.txt"), QByteArrayLiteral("one\ntwo"));
    const QString link = m_dir.filePath(QStringLiteral("to-target.txt"));
    QVERIFY(QFile::link(target, link));
    const Loaded loaded = load(link);
    QCOMPARE(loaded.failure, QString());
    QCOMPARE(loaded.text, QStringLiteral("one\r\ntwo"));
}

void TestTextFiles::capacity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qlonglong>("capacity");
    QTest::addColumn<qlonglong>("length");
    for (const DecodeCases::CapacityCase &c : DecodeCases::capacity)
        QTest::newRow(c.name) << QByteArray::fromStdString(c.bytes) << qlonglong(c.capacity) << qlonglong(c.length);
}

// A case whose decoded length is within the capacity must load to exactly that many code units,
// and any longer one must fail; for example, capacity 10 with length 11 expects TooLarge.
void TestTextFiles::capacity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qlonglong, capacity);
    QFETCH(qlonglong, length);

    const Loaded loaded = load(write(QStringLiteral("capacity.txt"), bytes), qsizetype(capacity));
    if (length <= capacity) {
        QCOMPARE(loaded.failure, QString());
        QCOMPARE(loaded.text.size(), qsizetype(length));
    } else {
        QCOMPARE(loaded.failure, TooLarge);
    }
}

// The bounds of lines and line length of the core's suite, through a file on disk.
void TestTextFiles::linesAndLineLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qlonglong>("lines");
    QTest::addColumn<qlonglong>("lineLength");
    QTest::addColumn<bool>("fits");
    for (const DecodeCases::LinesCase &c : DecodeCases::lines)
        QTest::newRow(c.name) << QByteArray::fromStdString(c.bytes) << qlonglong(c.lines) << qlonglong(c.lineLength)
                              << c.fits;
}

void TestTextFiles::linesAndLineLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qlonglong, lines);
    QFETCH(qlonglong, lineLength);
    QFETCH(bool, fits);
    // Units are fixed at 1000, so only the line count and the line length decide whether the text
    // fits.
    const Loaded loaded = load(write(QStringLiteral("lines.txt"), bytes), TextCapacity{1000, lines, lineLength});
    QCOMPARE(loaded.failure, fits ? QString() : TooLarge);
}

void TestTextFiles::hugeFileIsRefusedUnread()
{
    // A sparse terabyte: reading it whole would exhaust the memory.
    QFile file(m_dir.filePath(QStringLiteral("huge.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // resize makes a sparse file of 2^40 bytes without writing data; a file system that cannot do
    // this makes the test skip.
    if (!file.resize(qint64(1) << 40))
        QSKIP("The file system holds no sparse terabyte");
    file.close();
    // A failure message here, rather than a hang, shows the size was compared with the limit
    // before any read.
    QCOMPARE(failureOf(file.fileName(), 1000), TooLarge);
}

void TestTextFiles::procFileIsReadWhole()
{
    // Files under /proc report a size of 0.
    QFile proc(QStringLiteral("/proc/version"));
    if (!proc.open(QIODevice::ReadOnly))
        QSKIP("No /proc/version here");
    // QFile reads to end of file whatever size is reported, and line feeds are then turned into CR
    // LF as the loader does.
    QString expected = QString::fromLatin1(proc.readAll());
    QVERIFY(!expected.isEmpty());
    expected.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    // A capacity of 100000 leaves room for the whole file, so only a reader that stops at the
    // reported size of 0 would fail.
    const Loaded loaded = load(proc.fileName(), 100000);
    QCOMPARE(loaded.failure, QString());
    QCOMPARE(loaded.text, expected);
}

void TestTextFiles::procFileBeyondCapacity()
{
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        QSKIP("No /proc/self/maps here");
    // The size reported beforehand is 0, so a capacity of 10 can only be caught by counting the
    // bytes actually read.
    QCOMPARE(failureOf(QStringLiteral("/proc/self/maps"), 10), TooLarge);
}

void TestTextFiles::missingFile()
{
    const QString path = m_dir.filePath(QStringLiteral("missing.txt"));
    QCOMPARE(failureOf(path), cannotOpen(path, QStringLiteral("No such file or directory")));
}

void TestTextFiles::relativePathIsReportedFull()
{
    const CurrentDirectory inFixtures(m_dir.path());
    // Built after the directory change, so it names the file inside the fixture directory.
    const QString full = QDir::current().absoluteFilePath(QStringLiteral("missing.txt"));
    QVERIFY(QDir::isAbsolutePath(full));
    // The loader gets the bare relative name, yet the message must show the absolute path.
    QCOMPARE(failureOf(QStringLiteral("missing.txt")), cannotOpen(full, QStringLiteral("No such file or directory")));
}

void TestTextFiles::directory()
{
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.txt")));
    const QString path = m_dir.filePath(QStringLiteral("folder.txt"));
    QCOMPARE(failureOf(path), cannotOpen(path, QStringLiteral("Is a directory")));
}

void TestTextFiles::fifo()
{
    const QString path = m_dir.filePath(QStringLiteral("pipe.txt"));
    // mkfifo returns 0 on success; mode 0600 lets only the owner read and write.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QString failure;
    {
        // The unblocker lives only around the load and is destroyed before the comparison, so its
        // thread is joined whether the loader returned at once or had to be released.
        const FifoUnblocker unblocker(path);
        failure = failureOf(path);
    }
    QCOMPARE(failure, cannotOpen(path, QStringLiteral("Not a regular file")));
}

void TestTextFiles::symlinkToFifo()
{
    const QString fifo = m_dir.filePath(QStringLiteral("linked-pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = m_dir.filePath(QStringLiteral("to-pipe.txt"));
    // The link, not the FIFO, is passed to the loader and named in the message, so the type check
    // has to follow the link.
    QVERIFY(QFile::link(fifo, link));
    QString failure;
    {
        const FifoUnblocker unblocker(fifo);
        failure = failureOf(link);
    }
    QCOMPARE(failure, cannotOpen(link, QStringLiteral("Not a regular file")));
}

void TestTextFiles::device()
{
    const QString path = QStringLiteral("/dev/null");
    if (!QFile::exists(path))
        QSKIP("No /dev/null here");
    // /dev/null is a character device, so it is refused by its type rather than read as empty.
    QCOMPARE(failureOf(path), cannotOpen(path, QStringLiteral("Not a regular file")));
}

void TestTextFiles::danglingSymlink()
{
    const QString link = m_dir.filePath(QStringLiteral("dangling.txt"));
    QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("gone.txt")), link));
    // A link whose target is missing reports the missing-file reason under the link's own path.
    QCOMPARE(failureOf(link), cannotOpen(link, QStringLiteral("No such file or directory")));
}

void TestTextFiles::unreadableFile()
{
    RUN_AS_ORDINARY_USER();
    const QString path = write(QStringLiteral("locked.txt"), QByteArrayLiteral("secret"));
    // An empty Permissions value clears every read, write and execute bit of the file.
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    QCOMPARE(failureOf(path), cannotOpen(path, QStringLiteral("Permission denied")));
}

// Runs without a GUI application, since nothing here creates widgets.
QTEST_GUILESS_MAIN(TestTextFiles)
#include "tst_textfiles.moc"
