// The real program ended from outside, as a desktop ends it: signals sent to its process, and
// a real session manager of the X Session Management Protocol (session_manager) on the X
// server of CTest's fixture (DISPLAY). Each end must leave the settings saved once and the
// program ended with exit code 0.
#include "WindowTestSupport.h"

#include <QProcess>
#include <QThread>

#include <csignal>

#include <sys/types.h>

namespace {

// A save changes only the numbers of the two lines, here the numbers they hold already, so the
// file reads the same after it; the count of writes tells the save.
const QByteArray StoredByHand = "Speed=480\nPosition=40\n";
const QString SavedByTheProgram = QString::fromLatin1(StoredByHand);

// The program starts with the default action of every signal whatever the suite was given.
void defaultSignals()
{
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        std::signal(number, SIG_DFL);
}

// Whether the process has a handler of its own for the signal (Linux: the SigCgt mask).
bool catches(qint64 process, int number)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (number - 1)) & 1;
    }
    return false;
}

// Until `done` holds or `ms` have passed, serving the event loop.
bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The session manager's lines as they come, and the commands it is sent.
class SessionManager
{
public:
    SessionManager(const QString &display, const QString &settings)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings);
        environment.insert(QStringLiteral("LSAN_OPTIONS"), leakSuppressions(settings, environment));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setChildProcessModifier(defaultSignals);
        m_process.start(QStringLiteral(ZORVANE_SESSION_MANAGER), {QStringLiteral(ZORVANE_PROGRAM)});
    }
    ~SessionManager()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Waits for a line that starts with `start` and returns it; empty when none came.
    QString expect(const QString &start)
    {
        QString found;
        waitFor([&] {
            while (m_process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
                m_seen << line;
                if (line.startsWith(start)) {
                    found = line;
                    return true;
                }
            }
            return m_process.state() == QProcess::NotRunning;
        });
        return found;
    }
    void send(const QByteArray &command) { m_process.write(command + '\n'); }
    QStringList seen() const { return m_seen; }

private:
    // Under the leak checker: the system's D-Bus library, which Qt's X11 platform loads, keeps
    // its connection's memory to the end; the program's exit code must not depend on it.
    static QString leakSuppressions(const QString &folder, const QProcessEnvironment &environment)
    {
        QFile file(folder + QStringLiteral("/leaks.supp"));
        if (!file.open(QIODevice::WriteOnly) || file.write("leak:libdbus-1.so\n") < 0)
            qFatal("cannot write the leak suppressions");
        const QString given = environment.value(QStringLiteral("LSAN_OPTIONS"));
        return (given.isEmpty() ? QString() : given + u':') + QStringLiteral("suppressions=") + file.fileName();
    }

    QProcess m_process;
    QStringList m_seen;
};

} // namespace

class TestProgramEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void signalsEndTheProgramWithOneSave_data();
    void signalsEndTheProgramWithOneSave();
    void theSessionManagersEndSavesOnce_data();
    void theSessionManagersEndSavesOnce();

private:
    QString settingsText() const;

    WindowFixture fixture; // only its settings folder: the window runs in the program
};

void TestProgramEnd::init()
{
    fixture.clearSettings();
    fixture.writeSettings(StoredByHand);
}

QString TestProgramEnd::settingsText() const
{
    QFile file(fixture.settingsFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

void TestProgramEnd::signalsEndTheProgramWithOneSave_data()
{
    QTest::addColumn<QList<int>>("sent");
    QTest::newRow("SIGTERM") << QList<int>{SIGTERM};
    QTest::newRow("SIGHUP") << QList<int>{SIGHUP};
    QTest::newRow("SIGINT") << QList<int>{SIGINT};
    QTest::newRow("SIGTERM, then SIGHUP, as logind ends a session") << QList<int>{SIGTERM, SIGHUP};
    QTest::newRow("SIGINT three times") << QList<int>{SIGINT, SIGINT, SIGINT};
}

void TestProgramEnd::signalsEndTheProgramWithOneSave()
{
    QFETCH(QList<int>, sent);
    SettingsWrites writes(fixture.settingsPath(QStringLiteral("Tavrik")));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), fixture.settingsPath(QString()));
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier(defaultSignals);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(ZORVANE_PROGRAM));
    QVERIFY(program.waitForStarted());
    QVERIFY2(waitFor([&] { return catches(program.processId(), sent.constFirst()); }, 10000),
             "the program never takes the signal");

    for (const int number : sent)
        QCOMPARE(kill(pid_t(program.processId()), number), 0);
    QVERIFY(program.waitForFinished(20000));

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(settingsText(), SavedByTheProgram);
    QCOMPARE(writes.count(), 2); // Speed and Position, once
}

void TestProgramEnd::theSessionManagersEndSavesOnce_data()
{
    QTest::addColumn<bool>("checkpointFirst");
    QTest::newRow("the end of the session") << false;
    QTest::newRow("a checkpoint, then the end of the session") << true;
}

// The session manager asks the program to save itself, then tells it to quit. A checkpoint
// saves as well, and the program goes on.
void TestProgramEnd::theSessionManagersEndSavesOnce()
{
    QFETCH(bool, checkpointFirst);
    // Qt speaks to session managers on xcb only: the program runs on X.
    const QString display = qEnvironmentVariable("DISPLAY");
    QVERIFY2(!display.isEmpty(), "no X server: DISPLAY is not set (CTest runs the suite on its fixture's)");
    SettingsWrites writes(fixture.settingsPath(QStringLiteral("Tavrik")));
    SessionManager manager(display, fixture.settingsPath(QString()));
    QVERIFY2(!manager.expect("registered").isEmpty(), qPrintable(manager.seen().join(u'|')));

    int expectedWrites = 0;
    if (checkpointFirst) {
        manager.send("save 0");
        QCOMPARE(manager.expect("save-done"), QString("save-done 1"));
        QCOMPARE(settingsText(), SavedByTheProgram);
        QCOMPARE(writes.count(), expectedWrites += 2);
    }
    manager.send("save 1");
    QCOMPARE(manager.expect("save-done"), QString("save-done 1"));
    QCOMPARE(settingsText(), SavedByTheProgram); // saved before the session manager is told it is done
    QCOMPARE(writes.count(), expectedWrites += 2);
    QVERIFY(!manager.seen().contains(QStringLiteral("closed"))); // the program goes on until told to quit
    manager.send("die");
    QCOMPARE(manager.expect("exit"), QString("exit 0"));
    QCOMPARE(writes.count(), expectedWrites); // nothing changed since: no second save
}

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "tst_program_end.moc"
