/*
 * Tests how SettingsStore restores and saves two integers, speed and position, through a TRegistry
 * that keeps them in the INI-style file Tavrik/Zorvane.conf under XDG_CONFIG_HOME. init points
 * that variable at a new temporary folder for each test, and cleanup deletes the folder, so no
 * test sees another's file. Data-driven rows write raw bytes, restore, and compare each value as a
 * QVariant that is invalid when nothing was read. Save tests compare the bytes left behind with
 * what Qt's settings write and read, and check which value a Failure names. Failures are forced
 * from inside the process: a lowered file-size limit, links, FIFOs and folders in the file's
 * place, removed read permission, and a helper whose writers are killed in the middle of a save.
 */
#include "Failure.h"
#include "Registry.h"
#include "SettingsStore.h"
#include "Strings.h"
#include "UserTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// What a restore brings back, as the rows of a table compare it: an invalid QVariant
// for a value that was not read.
struct Restored
{
    // Invalid when restore returned no speed; otherwise it holds the qint32 that was read.
    QVariant speed;
    QVariant position;
};

// Each call makes its own TRegistry and turns each empty optional of the stored result into an
// invalid QVariant, so that a row's None compares equal to a value that was not read.
static Restored restoreSettings()
{
    TRegistry registry;
    const SettingsStore::Stored stored = SettingsStore::restore(registry);
    return {stored.speed ? QVariant(*stored.speed) : QVariant(),
            stored.position ? QVariant(*stored.position) : QVariant()};
}

// Any Failure the save throws is left to the caller; tests that expect one wrap the call in
// failureOf.
static void saveSettings(qint32 speed, qint32 position)
{
    TRegistry registry;
    SettingsStore::save(registry, speed, position);
}

// A default QVariant, invalid, used in rows and comparisons for a value that is not restored.
static const QVariant None;

// While it lives, no file of this process can grow beyond the given size, as on a full disk.
class FileSizeLimit
{
public:
    // Only the soft limit is lowered and the hard one is copied unchanged, so the destructor can
    // raise the soft limit back without privilege. For example, FileSizeLimit(8) makes any write
    // past a file's eighth byte fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
            return;                                        // no limit: the save then succeeds and the test fails
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN); // a failed write instead of the end of the process
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        // Records whether the lowered limit took effect, so the destructor puts back only a limit
        // that it changed.
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit is restored before the handler, so no write made after the old handler is back can
    // still meet the lowered limit.
    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // Copying is refused, because a copy's destructor would restore the limit and the handler a
    // second time.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};

// The exact bytes expected of a file that holds only the two values, with Position before Speed as
// Qt's settings order the keys. For example, iniFile(200, 1) gives
// "[General]\nPosition=1\nSpeed=200\n".
static QByteArray iniFile(int speed, int position)
{
    return "[General]\nPosition=" + QByteArray::number(position) + "\nSpeed=" + QByteArray::number(speed) + '\n';
}

// Prepends U+FEFF and returns the raw UTF-16 code units in host byte order, two bytes per
// character, so nine characters of text become twenty bytes. Every ASCII character then sits
// beside a zero byte, so no line of it reads as a value.
static QByteArray utf16WithByteOrderMark(const QByteArray &latin1)
{
    const QString text = QChar(QChar::ByteOrderMark) + QString::fromLatin1(latin1);
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// The seed makes a row's bytes the same on every run, so a failing row can be repeated;
// bounded(256) gives each byte a value from 0 to 255.
static QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// The message of the failure that `save` throws, or a null string when it throws none.
template<typename Save>
static QString failureOf(Save save)
{
    // A default QString is null and so differs from an empty message; obstacleInPlaceOfTheFile
    // tells the two apart with isNull. Exceptions of any other type pass through.
    try {
        save();
    } catch (const Failure &failure) {
        return toQString(failure.message());
    }
    return {};
}

// QtTest runs init before and cleanup after each test function, and once for each row of a
// function that has a _data companion.
class TestSettings : public QObject
{
    Q_OBJECT

public:
    // Q_ENUM registers the enum with the meta-object system, so a data column can hold it and
    // QtTest can print it.
    enum class Obstacle { Folder, LinkToItself, LinkLoop, LinkToNowhere, Fifo };
    Q_ENUM(Obstacle)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstRunRestoresNothingAndLeavesAnEmptyKey();
    void restore_data();
    void restore();
    void corruptFile_data();
    void corruptFile();
    void obstacleInPlaceOfTheFile_data();
    void obstacleInPlaceOfTheFile();
    void otherFilesAreNotRead();
    void configFolderFallsBackToHome_data();
    void configFolderFallsBackToHome();

    void savedValuesComeBack();
    void fileIsWhatQtSettingsWrite();
    void fileWrittenByQtSettingsIsRead();
    void writingOneValueKeepsTheOthers();
    void saveKeepsEveryOtherLine_data();
    void saveKeepsEveryOtherLine();
    void saveKeepsACorruptFile_data();
    void saveKeepsACorruptFile();
    void fileAtTheBoundIsReadAndKept();
    void fileBeyondTheBoundIsNeitherReadNorWritten();
    void unreadableFileIsNeitherReadNorWritten();
    void saveWithoutAFolderFailsAtSpeed_data();
    void saveWithoutAFolderFailsAtSpeed();
    void fullDiskKeepsThePreviousFile();
    void fullDiskAtTheSecondWriteNamesPosition();
    void killedSaveLeavesEachValueOldOrNew();

private:
    // Inside the temporary folder that init makes the config home, so the store's folder is
    // expected here and its file just below.
    QString folder() const { return m_dir->filePath(QStringLiteral("Tavrik")); }
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("Tavrik/Zorvane.conf")); }
    // True only when the folder exists and every byte was written and flushed; the && stops at the
    // first step that fails.
    bool writeSettingsFile(const QByteArray &bytes) const;
    void restoreFromTheRowsFile();
    // An empty array both when the file cannot be opened and when it is empty.
    QByteArray settingsFile() const;

    // Optional so that init can make a new temporary folder for each test and cleanup can delete
    // it with reset.
    std::optional<QTemporaryDir> m_dir;
    // Optional so that a variable that was unset is put back as unset, and one set to an empty
    // value as empty.
    std::optional<QByteArray> m_home;
    std::optional<QByteArray> m_configDirs;
};

// nullopt only when the variable is unset, so an empty value stays distinct from a missing one.
static std::optional<QByteArray> environmentVariable(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

// Puts back exactly what environmentVariable saw: its value, or no variable at all.
static void setEnvironmentVariable(const char *name, const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// Captured once, before any test changes them. XDG_CONFIG_HOME is not captured, since init sets it
// again before each test.
void TestSettings::initTestCase()
{
    m_home = environmentVariable("HOME");
    m_configDirs = environmentVariable("XDG_CONFIG_DIRS");
}

void TestSettings::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    // encodeName gives the path in the local 8-bit encoding that the environment holds.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
}

// Resetting the optional deletes the temporary folder and everything a test left in it, links and
// FIFOs included.
void TestSettings::cleanup()
{
    setEnvironmentVariable("HOME", m_home);
    setEnvironmentVariable("XDG_CONFIG_DIRS", m_configDirs);
    m_dir.reset();
}

// The folder is made first because opening a file creates no folders, and the flush makes the
// bytes reach the file before the store reads it.
bool TestSettings::writeSettingsFile(const QByteArray &bytes) const
{
    QFile file(settingsPath());
    return QDir().mkpath(folder()) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && file.flush();
}

QByteArray TestSettings::settingsFile() const
{
    QFile file(settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On the first run, nothing is restored, yet the restore leaves the folder in place and at most an
// empty file. A save afterwards then writes exactly the two values.
void TestSettings::firstRunRestoresNothingAndLeavesAnEmptyKey()
{
    const Restored restored = restoreSettings();

    QCOMPARE(restored.speed, None);
    QCOMPARE(restored.position, None);
    QVERIFY(QFileInfo(folder()).isDir());
    const QFileInfo file(settingsPath());
    QVERIFY(!file.exists() || file.size() == 0);

    saveSettings(200, 1);
    QCOMPARE(settingsFile(), iniFile(200, 1));
}

// Each row gives a file's bytes and the values expected back. The rows for values outside the
// widgets' ranges show that restore hands back whatever integer it read, without clamping.
void TestSettings::restore_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QVariant>("speed");
    QTest::addColumn<QVariant>("position");

    QTest::newRow("both values") << iniFile(640, 321) << QVariant(640) << QVariant(321);
    QTest::newRow("speed above its range") << iniFile(5000, 10) << QVariant(5000) << QVariant(10);
    QTest::newRow("speed below its range") << iniFile(50, 10) << QVariant(50) << QVariant(10);
    QTest::newRow("position above the layout range") << iniFile(300, 4000) << QVariant(300) << QVariant(4000);
    QTest::newRow("position zero") << iniFile(300, 0) << QVariant(300) << QVariant(0);
    QTest::newRow("negative position") << iniFile(300, -7) << QVariant(300) << QVariant(-7);
    // Written as -2147483647 - 1 because 2147483648 does not fit an int literal, so -2147483648
    // would negate a wider type.
    QTest::newRow("highest integers") << iniFile(2147483647, 2147483647) << QVariant(2147483647)
                                      << QVariant(2147483647);
    QTest::newRow("lowest integers") << iniFile(-2147483647 - 1, -2147483647 - 1) << QVariant(-2147483647 - 1)
                                     << QVariant(-2147483647 - 1);

    // A value that cannot be read ends the restore there.
    QTest::newRow("speed a word") << QByteArray("[General]\nPosition=500\nSpeed=fast\n") << None << None;
    QTest::newRow("speed missing") << QByteArray("[General]\nPosition=500\n") << None << None;
    QTest::newRow("speed a fraction") << QByteArray("[General]\nPosition=500\nSpeed=12.5\n") << None << None;
    QTest::newRow("speed empty") << QByteArray("[General]\nPosition=500\nSpeed=\n") << None << None;
    // A number outside 32 bits is refused rather than wrapped; the next two rows check one step
    // past each end.
    QTest::newRow("speed beyond 32 bits") << QByteArray("[General]\nPosition=500\nSpeed=99999999999\n") << None << None;
    QTest::newRow("speed one above the highest")
        << QByteArray("[General]\nPosition=500\nSpeed=2147483648\n") << None << None;
    QTest::newRow("speed one below the lowest")
        << QByteArray("[General]\nPosition=500\nSpeed=-2147483649\n") << None << None;
    QTest::newRow("speed in hexadecimal") << QByteArray("[General]\nPosition=500\nSpeed=0x2BC\n") << None << None;
    QTest::newRow("speed with a unit") << QByteArray("[General]\nPosition=500\nSpeed=700wpm\n") << None << None;
    QTest::newRow("speed as a quoted string") << QByteArray("[General]\nPosition=500\nSpeed=\"700\"\n") << None << None;
    QTest::newRow("position missing") << QByteArray("[General]\nSpeed=700\n") << QVariant(700) << None;
    QTest::newRow("position a word") << QByteArray("[General]\nPosition=middle\nSpeed=700\n") << QVariant(700) << None;
    QTest::newRow("position beyond 32 bits")
        << QByteArray("[General]\nPosition=99999999999\nSpeed=700\n") << QVariant(700) << None;
    QTest::newRow("position empty") << QByteArray("[General]\nPosition=\nSpeed=700\n") << QVariant(700) << None;
    // Names are matched case-sensitively here, while the header in any case counts as ours, as a
    // row further down shows.
    QTest::newRow("names in another case") << QByteArray("[General]\nposition=20\nspeed=700\n") << None << None;
    // Values under any other group are not ours, so the speed is missing and nothing is restored.
    QTest::newRow("values of another section") << QByteArray("[Window]\nPosition=20\nSpeed=700\n") << None << None;
    QTest::newRow("another section after ours")
        << QByteArray("[General]\nSpeed=700\n[Window]\nPosition=20\n") << QVariant(700) << None;
    // An empty file and a bare header both give no speed, so both values stay unread.
    QTest::newRow("empty file") << QByteArray("") << None << None;
    QTest::newRow("only the section header") << QByteArray("[General]\n") << None << None;

    // Forms that Qt's settings read as the same values.
    QTest::newRow("no section header") << QByteArray("Position=20\nSpeed=700\n") << QVariant(700) << QVariant(20);
    QTest::newRow("CR LF line ends") << QByteArray("[General]\r\nPosition=20\r\nSpeed=700\r\n") << QVariant(700)
                                     << QVariant(20);
    QTest::newRow("no final line break") << QByteArray("[General]\nPosition=20\nSpeed=700") << QVariant(700)
                                         << QVariant(20);
    QTest::newRow("spaces around the equals sign")
        << QByteArray("[General]\nPosition = 20\n Speed= 700 \n") << QVariant(700) << QVariant(20);
    QTest::newRow("comment lines") << QByteArray("; by hand\n[General]\n;\nPosition=20\nSpeed=700\n") << QVariant(700)
                                   << QVariant(20);
    QTest::newRow("blank lines") << QByteArray("\n[General]\n\nPosition=20\n\nSpeed=700\n\n") << QVariant(700)
                                 << QVariant(20);
    // The UTF-8 byte-order mark is skipped before the header is read.
    QTest::newRow("UTF-8 byte-order mark first")
        << QByteArray("\xEF\xBB\xBF[General]\nPosition=20\nSpeed=700\n") << QVariant(700) << QVariant(20);
    QTest::newRow("sign and leading zeros")
        << QByteArray("[General]\nPosition=0020\nSpeed=+700\n") << QVariant(700) << QVariant(20);
    // A lone CR ends a line, as LF and CR LF do.
    QTest::newRow("lone CR line ends") << QByteArray("[General]\rPosition=20\rSpeed=700\r") << QVariant(700)
                                       << QVariant(20);
    QTest::newRow("header in another case")
        << QByteArray("[general]\nPosition=20\nSpeed=700\n") << QVariant(700) << QVariant(20);
    QTest::newRow("header with blanks and a comment")
        << QByteArray("[ General ] ; ours\nPosition=20\nSpeed=700\n") << QVariant(700) << QVariant(20);
    // A semicolon starts a comment even right after a value, so "700;wpm" reads as 700.
    QTest::newRow("comments after the values")
        << QByteArray("[General]\nPosition=20 ; in the last text\nSpeed=700;wpm\n") << QVariant(700) << QVariant(20);
    QTest::newRow("a name twice: the last counts")
        << QByteArray("[General]\nSpeed=100\nPosition=20\nSpeed=700\n") << QVariant(700) << QVariant(20);
    // Both [General] sections feed the same values: the speed from the first, the position from
    // the second.
    QTest::newRow("the group twice") << QByteArray(
        "[General]\nSpeed=700\n[Window]\nPosition=3\n[General]\nPosition=20\n")
                                     << QVariant(700) << QVariant(20);
    QTest::newRow("other groups and values around ours")
        << QByteArray("; by hand\n[Window]\nWidth=574\n\n[General]\nFont=Tahoma\nPosition=20\nSpeed=700\nVolume=5\n\n"
                      "[Recent]\nFile=a.txt\n")
        << QVariant(700) << QVariant(20);
    // Qt's settings write a group that is literally named General as [%General], apart from the
    // top-level keys that [General] holds, so these values are not ours.
    QTest::newRow("a group named General, not ours")
        << QByteArray("[%General]\nPosition=20\nSpeed=700\n") << None << None;
}

// Uses the shared helper, so the restore and corruptFile rows are checked in the same way; QFETCH
// works in the helper because it runs inside the test function's row.
void TestSettings::restore()
{
    restoreFromTheRowsFile();
}

void TestSettings::restoreFromTheRowsFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QVariant, speed);
    QFETCH(QVariant, position);
    QVERIFY(writeSettingsFile(file));

    const Restored restored = restoreSettings();

    QCOMPARE(restored.speed, speed);
    QCOMPARE(restored.position, position);
}

// The same columns as restore_data, so the same helper can check these rows.
void TestSettings::corruptFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QVariant>("speed");
    QTest::addColumn<QVariant>("position");

    const QByteArray good = "[General]\nPosition=20\nSpeed=700\n";
    // Seeds 1 and 2 give fixed bytes, different for each row.
    QTest::newRow("random bytes") << randomBytes(1000, 1) << None << None;
    QTest::newRow("random bytes after the speed")
        << "[General]\nSpeed=700\n" + randomBytes(1000, 2) << QVariant(700) << None;
    // A mark with nothing after it holds no values at all.
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << None << None;
    QTest::newRow("UTF-16 text") << utf16WithByteOrderMark(good) << None << None;
    QTest::newRow("NUL bytes") << QByteArray(64, '\0') << None << None;
    // The NUL splits the speed into bytes that are no integer, so the restore ends at the speed
    // and reads neither value.
    QTest::newRow("NUL inside the speed") << QByteArray("[General]\nPosition=20\nSpeed=7") + '\0' + "00\n"
                                          << None << None;
    // Bytes that are no text in the position lose only the position; the speed before it is still
    // read.
    QTest::newRow("bytes that are no text in the position")
        << QByteArray("[General]\nPosition=\xFF\xFE\x01\nSpeed=700\n") << QVariant(700) << None;
    // A cut header leaves no [General] group open, and the lines after it are not read as ours.
    QTest::newRow("a cut header") << QByteArray("[Gene\nPosition=20\nSpeed=700\n") << None << None;
    // Lines that are no values of ours are passed over, as Qt's settings pass over them.
    QTest::newRow("a line that is no value")
        << QByteArray("[General]\nSpeed=700\ngarbage\nPosition=20\n") << QVariant(700) << QVariant(20);
    QTest::newRow("a name that needs escaping")
        << QByteArray("[General]\nSpeed=700\nSp eed=7\nPosition=20\n") << QVariant(700) << QVariant(20);
    // Beyond the bound, a file is not read at all; within it, it is read to its end.
    QTest::newRow("huge line") << "[General]\nPosition=20\nSpeed=" + QByteArray(TRegistry::MaxFileSize, '7') << None
                               << None;
    // The 32 bytes of values plus a 100000-line padding of 10 bytes each, 1000032 bytes in all,
    // which the row counts on being within the bound.
    QTest::newRow("large file of good lines")
        << good + QByteArray("; padding\n").repeated(100000) << QVariant(700) << QVariant(20);
}

void TestSettings::corruptFile()
{
    restoreFromTheRowsFile();
}

void TestSettings::obstacleInPlaceOfTheFile_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::newRow("folder") << Obstacle::Folder;
    QTest::newRow("link to itself") << Obstacle::LinkToItself;
    QTest::newRow("loop of two links") << Obstacle::LinkLoop;
    QTest::newRow("link to nowhere") << Obstacle::LinkToNowhere;
    QTest::newRow("FIFO") << Obstacle::Fifo; // opening it to read would wait for a writer forever
}

// Something that is no regular file stands at the settings path. The restore must return nothing,
// without hanging, and the save must then either fail naming Speed or store both values.
void TestSettings::obstacleInPlaceOfTheFile()
{
    QFETCH(Obstacle, obstacle);
    QVERIFY(QDir().mkpath(folder()));
    // The POSIX calls below take paths in the local 8-bit encoding.
    const QByteArray path = QFile::encodeName(settingsPath());
    const QByteArray other = QFile::encodeName(m_dir->filePath(QStringLiteral("Tavrik/other")));
    switch (obstacle) {
    case Obstacle::Folder:
        QVERIFY(QDir().mkpath(settingsPath()));
        break;
    case Obstacle::LinkToItself:
        // A link that names itself, so any open that follows it fails with a loop.
        QCOMPARE(symlink(path.constData(), path.constData()), 0);
        break;
    case Obstacle::LinkLoop:
        // Two links that name each other, so following either never reaches a file.
        QCOMPARE(symlink(other.constData(), path.constData()), 0);
        QCOMPARE(symlink(path.constData(), other.constData()), 0);
        break;
    case Obstacle::LinkToNowhere:
        // A link to a name that does not exist, so there is no file to read; a save may create the
        // target through it, which the success branch below accepts.
        QCOMPARE(symlink(other.constData(), path.constData()), 0);
        break;
    case Obstacle::Fifo:
        // A named pipe, readable and writable by the owner only.
        QCOMPARE(mkfifo(path.constData(), 0600), 0);
        break;
    }

    const Restored before = restoreSettings();
    QCOMPARE(before.speed, None);
    QCOMPARE(before.position, None);

    // A save either says it failed or has really stored the values.
    const QString failure = failureOf([] { saveSettings(640, 321); });
    // A null string means the save threw no Failure.
    if (!failure.isNull()) {
        QCOMPARE(failure, QStringLiteral("Failed to set data for 'Speed'"));
    } else {
        const Restored restored = restoreSettings();
        QCOMPARE(restored.speed, QVariant(640));
        QCOMPARE(restored.position, QVariant(321));
    }
}

// Copies of good values are placed in the system folder named by XDG_CONFIG_DIRS, and under names
// that differ from Tavrik/Zorvane.conf only in folder or suffix. The restore must find none of
// them.
void TestSettings::otherFilesAreNotRead()
{
    const QByteArray values = iniFile(700, 20);
    QTemporaryDir systemDir;
    QVERIFY(systemDir.isValid());
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(systemDir.path()));
    const QStringList others = {
        systemDir.filePath(QStringLiteral("Tavrik/Zorvane.conf")),
        systemDir.filePath(QStringLiteral("Tavrik.conf")),
        m_dir->filePath(QStringLiteral("Tavrik.conf")),
        m_dir->filePath(QStringLiteral("Tavrik/Zorvane.ini")),
        m_dir->filePath(QStringLiteral("Zorvane.conf")),
    };
    for (const QString &path : others) {
        QFile file(path);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(values), values.size());
    }

    const Restored restored = restoreSettings();

    QCOMPARE(restored.speed, None);
    QCOMPARE(restored.position, None);
}

void TestSettings::configFolderFallsBackToHome_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("unset") << false << QByteArray();
    QTest::newRow("empty") << true << QByteArray("");
    QTest::newRow("relative") << true << QByteArray("relative-config"); // to be ignored, say the XDG rules
}

// HOME points at a folder inside the temporary one, and XDG_CONFIG_HOME is unset, empty or
// relative; each case must fall back to HOME/.config.
void TestSettings::configFolderFallsBackToHome()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    const QString home = m_dir->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    qputenv("HOME", QFile::encodeName(home));
    if (set)
        qputenv("XDG_CONFIG_HOME", value);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // The current folder becomes the temporary one, so a relative config home would leave
    // relative-config inside it, which the final check says must not exist.
    const QString previousCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));

    const QString failure = failureOf([] { saveSettings(640, 321); });
    // Put back before any comparison, so a failing check cannot leave the process in the temporary
    // folder.
    QVERIFY(QDir::setCurrent(previousCurrent));

    QCOMPARE(failure, QString());
    QFile file(home + QStringLiteral("/.config/Tavrik/Zorvane.conf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), iniFile(640, 321));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("relative-config"))));
}

void TestSettings::savedValuesComeBack()
{
    saveSettings(777, 432);

    const Restored restored = restoreSettings();
    QCOMPARE(restored.speed, QVariant(777));
    QCOMPARE(restored.position, QVariant(432));
}

// The position is negative, so the sign is compared too. Qt's copy goes to a separate file in the
// temporary folder, outside the store's folder.
void TestSettings::fileIsWhatQtSettingsWrite()
{
    saveSettings(777, -432);

    const QString qtPath = m_dir->filePath(QStringLiteral("qt.conf"));
    {
        QSettings qt(qtPath, QSettings::IniFormat);
        qt.setValue(QStringLiteral("Speed"), 777);
        qt.setValue(QStringLiteral("Position"), -432);
        qt.sync();
        QCOMPARE(qt.status(), QSettings::NoError);
    }
    QFile qtFile(qtPath);
    QVERIFY(qtFile.open(QIODevice::ReadOnly));
    QCOMPARE(settingsFile(), qtFile.readAll());
}

// The scope ends the QSettings object, and its write, before the restore reads the same file.
void TestSettings::fileWrittenByQtSettingsIsRead()
{
    QVERIFY(QDir().mkpath(folder()));
    {
        QSettings qt(settingsPath(), QSettings::IniFormat);
        qt.setValue(QStringLiteral("Speed"), 640);
        qt.setValue(QStringLiteral("Position"), 12);
        qt.sync();
        QCOMPARE(qt.status(), QSettings::NoError);
    }

    const Restored restored = restoreSettings();
    QCOMPARE(restored.speed, QVariant(640));
    QCOMPARE(restored.position, QVariant(12));
}

// Writes through a TRegistry directly, keyed as Tavrik\Zorvane, to show that one write changes
// only its own line. The first registry's scope ends before the second one opens the key.
void TestSettings::writingOneValueKeepsTheOthers()
{
    QVERIFY(writeSettingsFile("[General]\nPosition=33\nSpeed=44\nVolume=5\n"));
    {
        TRegistry registry;
        QVERIFY(registry.OpenKey(u"Tavrik\\Zorvane", false));
        registry.WriteInteger(u"Speed", 321);
    }
    TRegistry registry;
    QVERIFY(registry.OpenKey(u"Tavrik\\Zorvane", false));
    QCOMPARE(registry.ReadInteger(u"Speed"), 321);
    QCOMPARE(registry.ReadInteger(u"Position"), 33);
    QCOMPARE(registry.ReadInteger(u"Volume"), 5);
}

// Each row gives the file before and after saving speed 640 and position 321. A value's line is
// rewritten in place: the spacing, tabs and comments around its number stay.
void TestSettings::saveKeepsEveryOtherLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // once 640 and 321 are saved

    QTest::newRow("comments, blank lines, other groups")
        << QByteArray("; by hand\n\n[General]\nPosition=20\nSpeed=700\n\n[Window]\nWidth=574\n")
        << QByteArray("; by hand\n\n[General]\nPosition=321\nSpeed=640\n\n[Window]\nWidth=574\n");
    QTest::newRow("other values of the group")
        << QByteArray("[General]\nFont=Tahoma\nPosition=20\nSpeed=700\nVolume=5\n")
        << QByteArray("[General]\nFont=Tahoma\nPosition=321\nSpeed=640\nVolume=5\n");
    QTest::newRow("CR LF line ends") << QByteArray("[General]\r\nPosition=20\r\nSpeed=700\r\n; end\r\n")
                                     << QByteArray("[General]\r\nPosition=321\r\nSpeed=640\r\n; end\r\n");
    QTest::newRow("lone CR line ends") << QByteArray("[General]\rPosition=20\rSpeed=700\r")
                                       << QByteArray("[General]\rPosition=321\rSpeed=640\r");
    QTest::newRow("no final line break") << QByteArray("[General]\nPosition=20\nSpeed=700")
                                         << QByteArray("[General]\nPosition=321\nSpeed=640");
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF[General]\nPosition=20\nSpeed=700\n")
                                           << QByteArray("\xEF\xBB\xBF[General]\nPosition=321\nSpeed=640\n");
    QTest::newRow("header written otherwise") << QByteArray("[ general ] ; ours\nPosition=20\nSpeed=700\n")
                                              << QByteArray("[ general ] ; ours\nPosition=321\nSpeed=640\n");
    QTest::newRow("no header") << QByteArray("Position=20\nSpeed=700\n[Window]\nWidth=574\n")
                               << QByteArray("Position=321\nSpeed=640\n[Window]\nWidth=574\n");
    QTest::newRow("blanks and comments around the values")
        << QByteArray("[General]\n  Speed = 700 ; words per minute\nPosition=\t20\t\n")
        << QByteArray("[General]\n  Speed = 640 ; words per minute\nPosition=\t321\t\n");
    // Only the last Speed line is replaced, the one a restore reads, and the earlier one stays.
    QTest::newRow("a name twice: the last is replaced")
        << QByteArray("[General]\nSpeed=100\nPosition=20\nSpeed=700\n")
        << QByteArray("[General]\nSpeed=100\nPosition=321\nSpeed=640\n");
    // Each value is replaced in the [General] section where it stands; Speed under [Window] is not
    // ours and stays 3.
    QTest::newRow("the group twice") << QByteArray("[General]\nSpeed=700\n[Window]\nSpeed=3\n[General]\nPosition=20\n")
                                     << QByteArray(
                                            "[General]\nSpeed=640\n[Window]\nSpeed=3\n[General]\nPosition=321\n");
    // Values that cannot be read are still ours to replace.
    QTest::newRow("values that are no integers")
        << QByteArray("[General]\nPosition=middle\nSpeed=\n") << QByteArray("[General]\nPosition=321\nSpeed=640\n");
    // The missing Position is inserted before Speed, which keeps the alphabetical order; the
    // garbage line, #Position and the bytes that are no text stay as they were.
    QTest::newRow("lines that are no values")
        << QByteArray("[General]\ngarbage\nSpeed=700\n#Position=1\nNote=\xFF\xFE\x01\n")
        << QByteArray("[General]\ngarbage\nPosition=321\nSpeed=640\n#Position=1\nNote=\xFF\xFE\x01\n");
    QTest::newRow("a NUL inside a value") << QByteArray("[General]\nPosition=20\nSpeed=7") + '\0' + "00\n"
                                          << QByteArray("[General]\nPosition=321\nSpeed=640\n");

    // A missing value gets a line of its own where Qt's settings would list it.
    QTest::newRow("values missing from the group")
        << QByteArray("[General]\nFont=Tahoma\nVolume=5\n\n[Window]\nWidth=574\n")
        << QByteArray("[General]\nFont=Tahoma\nPosition=321\nSpeed=640\nVolume=5\n\n[Window]\nWidth=574\n");
    // Alpha sorts before Position, so the new lines go after it, at the end of the group.
    QTest::newRow("values missing after the others")
        << QByteArray("[General]\nAlpha=1\n\n[Window]\nWidth=574\n")
        << QByteArray("[General]\nAlpha=1\nPosition=321\nSpeed=640\n\n[Window]\nWidth=574\n");
    QTest::newRow("values missing, CR LF line ends")
        << QByteArray("[General]\r\nVolume=5\r\n")
        << QByteArray("[General]\r\nPosition=321\r\nSpeed=640\r\nVolume=5\r\n");
    QTest::newRow("values missing, no final line break")
        << QByteArray("[General]\nFont=Tahoma") << QByteArray("[General]\nFont=Tahoma\nPosition=321\nSpeed=640");
    QTest::newRow("an empty group") << QByteArray("[General]\n[Window]\nWidth=574\n")
                                    << QByteArray("[General]\nPosition=321\nSpeed=640\n[Window]\nWidth=574\n");
    // Without a group of ours, a blank line and a new [General] group are appended.
    QTest::newRow("no group of ours") << QByteArray("; by hand\n[Window]\nSpeed=3\n")
                                      << QByteArray(
                                             "; by hand\n[Window]\nSpeed=3\n\n[General]\nPosition=321\nSpeed=640\n");
    QTest::newRow("a group named General, not ours")
        << QByteArray("[%General]\nSpeed=3\n")
        << QByteArray("[%General]\nSpeed=3\n\n[General]\nPosition=321\nSpeed=640\n");
    // The comment first gets its missing line break, then the blank line and the group.
    QTest::newRow("a comment without a final line break")
        << QByteArray("; by hand") << QByteArray("; by hand\n\n[General]\nPosition=321\nSpeed=640\n");
    QTest::newRow("blank lines only") << QByteArray("\n\n") << QByteArray("\n\n[General]\nPosition=321\nSpeed=640\n");
    QTest::newRow("only a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") << QByteArray("\xEF\xBB\xBF[General]\nPosition=321\nSpeed=640\n");
    // An empty file gives exactly the bytes that a file made from nothing would have.
    QTest::newRow("empty file") << QByteArray() << iniFile(640, 321);
}

// Compares the exact bytes, then checks that both this store and Qt's settings read the saved
// values from them.
void TestSettings::saveKeepsEveryOtherLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QVERIFY(writeSettingsFile(before));

    saveSettings(640, 321);

    QCOMPARE(settingsFile(), after);
    const Restored restored = restoreSettings();
    QCOMPARE(restored.speed, QVariant(640));
    QCOMPARE(restored.position, QVariant(321));
    // Qt's settings read the same values from it.
    QSettings qt(settingsPath(), QSettings::IniFormat);
    QCOMPARE(qt.value(QStringLiteral("Speed")).toString(), QStringLiteral("640"));
    QCOMPARE(qt.value(QStringLiteral("Position")).toString(), QStringLiteral("321"));
}

// Whether every byte of `part` stands in `whole`, in the same order.
static bool isKeptIn(const QByteArray &part, const QByteArray &whole)
{
    // Checks for a subsequence: each byte is searched for after the previous match, so "ab" is
    // kept in "xaxb" but not in "ba". An empty part is always kept, and taking the earliest match
    // never misses a fit.
    qsizetype at = 0;
    for (const char byte : part) {
        at = whole.indexOf(byte, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

// Seeds 3, 4 and 5 differ from those of corruptFile_data, so these bytes are new.
void TestSettings::saveKeepsACorruptFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("random bytes") << randomBytes(1000, 3);
    QTest::newRow("random bytes, more") << randomBytes(5000, 4);
    QTest::newRow("random bytes after a header") << "[General]\n" + randomBytes(1000, 5);
    QTest::newRow("UTF-16 text") << utf16WithByteOrderMark(iniFile(700, 20));
    QTest::newRow("NUL bytes") << QByteArray(64, '\0');
}

// Bytes that were never a settings file still are what someone keeps there: the values are
// added to them, and all of them stay.
void TestSettings::saveKeepsACorruptFile()
{
    QFETCH(QByteArray, file);
    QVERIFY(writeSettingsFile(file));

    saveSettings(640, 321);

    const Restored restored = restoreSettings();
    QCOMPARE(restored.speed, QVariant(640));
    QCOMPARE(restored.position, QVariant(321));
    const QByteArray after = settingsFile();
    // Together with the growth bound below, this means that the original bytes all survive in
    // order and that at most 35 bytes were added.
    QVERIFY(isKeptIn(file, after));
    // At most two value lines, a header and the line breaks before it were added.
    QVERIFY2(after.size() - file.size() <= qsizetype(strlen("\n\n[General]\nPosition=321\nSpeed=640\n")),
             qPrintable(QString::number(after.size() - file.size())));
}

// A file as large as the key reads is read and written, in place; a write that would carry
// it beyond the bound fails, and leaves it as it was.
void TestSettings::fileAtTheBoundIsReadAndKept()
{
    const QByteArray values = "[General]\nPosition=20\nSpeed=700\n";
    // values is 32 bytes long, so ';', MaxFileSize - 34 dashes and '\n' bring the file to exactly
    // TRegistry::MaxFileSize bytes.
    const QByteArray padding = ';' + QByteArray(TRegistry::MaxFileSize - values.size() - 2, '-') + '\n';
    QVERIFY(writeSettingsFile(values + padding));

    const Restored restored = restoreSettings();
    QCOMPARE(restored.speed, QVariant(700));
    QCOMPARE(restored.position, QVariant(20));

    // "Position=32" and "Speed=640" are as long as the lines they replace, so the file stays
    // exactly at the bound.
    saveSettings(640, 32);
    const QByteArray saved = "[General]\nPosition=32\nSpeed=640\n" + padding;
    QCOMPARE(settingsFile(), saved);
    // A position of 321 needs one byte more than the bound allows. The speed is already 640, so
    // the failure names Position and the file stays as it was saved.
    QCOMPARE(failureOf([] { saveSettings(640, 321); }), QStringLiteral("Failed to set data for 'Position'"));
    QCOMPARE(settingsFile(), saved);
}

// A file beyond the bound holds more than anything of ours: the values are not restored,
// and it is never overwritten. Each save says it failed.
void TestSettings::fileBeyondTheBoundIsNeitherReadNorWritten()
{
    const QByteArray values = "[General]\nPosition=20\nSpeed=700\n";
    // Here the dashes number one more than in the file at the bound, so the file is 32 + 1 +
    // (MaxFileSize - 33) + 1 = MaxFileSize + 1 bytes.
    const QByteArray file = values + ';' + QByteArray(TRegistry::MaxFileSize - values.size() - 1, '-') + '\n';
    QCOMPARE(file.size(), TRegistry::MaxFileSize + 1);
    QVERIFY(writeSettingsFile(file));

    const Restored restored = restoreSettings();
    QCOMPARE(restored.speed, None);
    QCOMPARE(restored.position, None);
    QCOMPARE(failureOf([] { saveSettings(640, 321); }), QStringLiteral("Failed to set data for 'Speed'"));
    QCOMPARE(settingsFile(), file);
}

// What cannot be read cannot be kept, so it is not replaced either.
void TestSettings::unreadableFileIsNeitherReadNorWritten()
{
    RUN_AS_ORDINARY_USER();
    const QByteArray file = iniFile(700, 20) + "[Window]\nWidth=574\n";
    QVERIFY(writeSettingsFile(file));
    // Only write permission is left, so the file can be opened for writing but not read.
    QVERIFY(QFile::setPermissions(settingsPath(), QFileDevice::WriteOwner));
    // Gives read permission back however the test ends, so the file can be deleted with the
    // temporary folder.
    const auto readable = qScopeGuard([this] { QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner); });
    // Confirms that the permission really keeps the file from being read in this process.
    QVERIFY(!QFile(settingsPath()).open(QIODevice::ReadOnly));

    const Restored restored = restoreSettings();
    QCOMPARE(restored.speed, None);
    QCOMPARE(restored.position, None);
    QCOMPARE(failureOf([] { saveSettings(640, 321); }), QStringLiteral("Failed to set data for 'Speed'"));
    // Read permission is needed again before the file's bytes can be compared.
    QVERIFY(QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner));
    QCOMPARE(settingsFile(), file);
}

// blockedPath names a regular file inside the temporary folder. configHome, when not empty, is the
// config home that replaces the temporary folder itself.
void TestSettings::saveWithoutAFolderFailsAtSpeed_data()
{
    QTest::addColumn<QString>("blockedPath");
    QTest::addColumn<QString>("configHome");
    // Root may write into read-only folders, so a regular file stands where a folder must be.
    QTest::newRow("key folder is a file") << QStringLiteral("Tavrik") << QString();
    QTest::newRow("config folder is a file") << QStringLiteral("config") << QStringLiteral("config");
    QTest::newRow("a file above the config folder") << QStringLiteral("config") << QStringLiteral("config/sub");
}

void TestSettings::saveWithoutAFolderFailsAtSpeed()
{
    QFETCH(QString, blockedPath);
    QFETCH(QString, configHome);
    // Eleven bytes plus a space, twelve in all, make a regular file stand where a folder must be.
    QFile blocker(m_dir->filePath(blockedPath));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QCOMPARE(blocker.write("not a folder"), 12);
    blocker.close();
    if (!configHome.isEmpty())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(configHome)));

    const Restored restored = restoreSettings();
    QCOMPARE(restored.speed, None);
    QCOMPARE(restored.position, None);

    // The save fails at its first write, the speed, and the blocking file is left untouched.
    QCOMPARE(failureOf([] { saveSettings(640, 1); }), QStringLiteral("Failed to set data for 'Speed'"));
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("not a folder"));
}

// A limit of 8 bytes is below the size of any settings file, so the very first write fails.
void TestSettings::fullDiskKeepsThePreviousFile()
{
    const QByteArray previous = iniFile(600, 5);
    QVERIFY(writeSettingsFile(previous));

    QString failure;
    {
        FileSizeLimit limit(8);
        failure = failureOf([] { saveSettings(640, 321); });
    }

    QCOMPARE(failure, QStringLiteral("Failed to set data for 'Speed'"));
    // The previous file is unchanged, and nothing else is left in the folder, hidden entries
    // included.
    QCOMPARE(settingsFile(), previous);
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Zorvane.conf")});
}

// iniFile(600, 5) and iniFile(640, 5) are both 31 bytes, while iniFile(640, 321) is 33. A 31-byte
// limit lets the speed write through and stops the position write.
void TestSettings::fullDiskAtTheSecondWriteNamesPosition()
{
    QVERIFY(writeSettingsFile(iniFile(600, 5)));
    // Room for the file with the new speed, not for the one that also has the longer position.
    const QByteArray afterSpeed = iniFile(640, 5);
    QVERIFY(iniFile(640, 321).size() > afterSpeed.size());

    QString failure;
    {
        FileSizeLimit limit(rlim_t(afterSpeed.size()));
        failure = failureOf([] { saveSettings(640, 321); });
    }

    QCOMPARE(failure, QStringLiteral("Failed to set data for 'Position'"));
    // The file holds the new speed and the old position.
    QCOMPARE(settingsFile(), afterSpeed);
}

// The next line from the helper, without its line break; false when none comes.
static bool readLine(QProcess &helper, QByteArray &line)
{
    // Waits up to 30 seconds for each new chunk of output, and returns false when none comes in
    // that time.
    while (!helper.canReadLine()) {
        if (!helper.waitForReadyRead(30000))
            return false;
    }
    // canReadLine guarantees a line break, so chopped(1) removes exactly that break.
    line = helper.readLine().chopped(1);
    return true;
}

// settings_writer forks writers that save over and over, save n storing Speed n and
// Position -n and reporting n once finished. Each is killed at a random moment; the file
// must then hold whole values, each from the last save reported or from the one after,
// the speed always written first. The case that matters most, a kill between the two
// writes, must have been met: the kills go on, their spread changing, until it has.
void TestSettings::killedSaveLeavesEachValueOldOrNew()
{
    // At least 300 kills and at most 3000; past 300, the loop goes on only until five kills have
    // landed between the two writes.
    constexpr int Kills = 300;
    constexpr int MostKills = 3000;
    constexpr int BetweenTheWritesWanted = 5;

    // How long a save takes here, so that the kills spread over the saves that follow.
    QElapsedTimer timer;
    timer.start();
    // The mean of 20 saves in nanoseconds, at least 500, so the spread is never zero.
    for (int i = 0; i < 20; ++i)
        saveSettings(0, 0);
    const qint64 saveTime = std::max<qint64>(timer.nsecsElapsed() / 20, 500);
    qint64 spread = 2 * saveTime;

    QProcess helper;
    // The writers save the same settings file, since they inherit this process's environment and
    // XDG_CONFIG_HOME.
    helper.start(QStringLiteral(ZORVANE_SETTINGS_WRITER), {});
    QVERIFY2(helper.waitForStarted(), qPrintable(helper.errorString()));

    int betweenTheWrites = 0;
    int kill = 0;
    // Stops at MostKills even when the wanted case has not been met, and the final check then
    // reports it.
    for (; kill < MostKills && (kill < Kills || betweenTheWrites < BetweenTheWritesWanted); ++kill) {
        // Every hundred kills without the case, the kills move to other moments of the save.
        if (kill > 0 && kill % 100 == 0 && betweenTheWrites < BetweenTheWritesWanted)
            spread = saveTime * (1 + (kill / 100) % 4);
        // Each round starts from a file that holds zeros. Every hundred kills without the case,
        // the spread becomes 2, 3, 4, then 1 times the save time, in turn.
        saveSettings(0, 0);
        // One line to the helper per round; the helper then sends a "pid " line with the writer's
        // process id and the numbers of finished saves.
        helper.write("\n");
        pid_t writer = 0;
        int reported = 0;
        QByteArray line;
        // A reported number of 0 counts as no report yet, so the loop waits for both the pid and a
        // save that has finished.
        while (writer == 0 || reported == 0) { // let it finish one save at least
            QVERIFY2(readLine(helper, line), "the writer does not report");
            if (line.startsWith("pid "))
                writer = pid_t(line.mid(4).toInt());
            else
                reported = line.toInt();
        }
        // A random pause from 0 to just under spread nanoseconds, so the kill falls somewhere in
        // the saves that follow.
        std::this_thread::sleep_for(std::chrono::nanoseconds(QRandomGenerator::global()->bounded(spread)));
        // SIGKILL cannot be caught, so the writer stops wherever it is in its save.
        QCOMPARE(::kill(writer, SIGKILL), 0);
        // Saves that finished before the kill are still being reported; the last number before
        // "end " is the last finished save.
        for (;;) {
            QVERIFY2(readLine(helper, line), "the writer does not end");
            if (line.startsWith("end "))
                break;
            reported = line.toInt();
        }
        // The end line must carry SIGKILL's number, which shows that this kill ended the writer.
        QCOMPARE(line, QByteArray("end ") + QByteArray::number(SIGKILL));

        qint32 speed = 0;
        qint32 position = 0;
        // Read through a TRegistry, as the program reads; a Failure becomes a test failure with
        // its message.
        try {
            TRegistry registry;
            QVERIFY(registry.OpenKey(u"Tavrik\\Zorvane", false));
            speed = registry.ReadInteger(u"Speed");
            position = registry.ReadInteger(u"Position");
        } catch (const Failure &failure) {
            QFAIL(failure.what());
        }
        const QByteArray context = "reported " + QByteArray::number(reported) + ", file:\n" + settingsFile();
        // With reported r, the speed must be r or r + 1 and the position -r or -(r + 1). A new
        // position also needs a new speed, since the speed is written first. For r = 7, the pairs
        // (7, -7), (8, -7) and (8, -8) pass, and (7, -8) fails.
        QVERIFY2(speed == reported || speed == reported + 1, context.constData());
        QVERIFY2(position == -reported || position == -(reported + 1), context.constData());
        QVERIFY2(position == -reported || speed == reported + 1, context.constData());
        // The file must be exactly the two values, with no partial line and nothing left over.
        QCOMPARE(settingsFile(), iniFile(speed, position));
        // A speed and position from different saves, such as 8 and -7, means that the kill landed
        // between the two writes.
        if (speed != -position)
            ++betweenTheWrites;
    }
    // Closing the channel tells the helper that no more rounds come; it must then end normally
    // with code 0 and print nothing to stderr.
    helper.closeWriteChannel();
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(helper.readAllStandardError(), QByteArray());
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);

    // Entries left in the folder are only logged, not checked.
    const QStringList leftOver = QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    qInfo("%d kills, %d of them between the two writes; %lld files in the folder afterwards", kill, betweenTheWrites,
          qint64(leftOver.size()));
    QVERIFY2(betweenTheWrites >= BetweenTheWritesWanted, "no kill landed between the two writes");
}

// QTEST_MAIN creates the application object and runs every private slot of TestSettings.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
