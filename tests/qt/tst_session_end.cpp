// The ends that come from outside the window, in the test's own process: real signals raised
// at the program, the session manager's quit, and the program's main loop, which each end
// must end with the window's close.
#include "Application.h"
#include "SessionEnd.h"
#include "WindowTestSupport.h"

#include <QPointer>

#include <csignal>
#include <utility>

namespace {

enum class Trigger { Terminate, HangUp, Interrupt, TerminateThenHangUp, SessionManagerQuit };

void raiseSignal(int number)
{
    if (kill(getpid(), number) != 0)
        qFatal("cannot raise signal %d", number);
}

// What the session manager's quit does: it sends the application its quit event, from the
// session manager's socket, in the pump.
void sendQuit()
{
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
}

void pull(Trigger trigger)
{
    switch (trigger) {
    case Trigger::Terminate:
        return raiseSignal(SIGTERM);
    case Trigger::HangUp:
        return raiseSignal(SIGHUP);
    case Trigger::Interrupt:
        return raiseSignal(SIGINT);
    case Trigger::TerminateThenHangUp: // as logind ends a session
        raiseSignal(SIGTERM);
        return raiseSignal(SIGHUP);
    case Trigger::SessionManagerQuit:
        QTimer::singleShot(0, sendQuit);
        return;
    }
}

// Runs the program's main loop from `start` on, as main() does, and returns its exit code;
// a loop that the test's end does not end is ended after ten seconds with 99.
int runMainLoop(std::function<void()> start)
{
    QTimer::singleShot(0, std::move(start));
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    return QCoreApplication::exec();
}

// Does something, once, as soon as a modal box is open, and records the texts of the boxes
// it saw.
class BoxWatcher : public QObject
{
public:
    explicit BoxWatcher(std::function<void()> whenOpen)
        : m_whenOpen(std::move(whenOpen))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == m_last)
                return;
            m_last = box;
            texts << box->text();
            if (auto action = std::exchange(m_whenOpen, nullptr))
                action();
        });
        m_timer.start(5);
    }

    QStringList texts;

private:
    QTimer m_timer;
    std::function<void()> m_whenOpen;
    QPointer<QMessageBox> m_last;
};

} // namespace

Q_DECLARE_METATYPE(Trigger)

class TestSessionEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void endDuringPlaybackComesAfterTheWord_data();
    void endDuringPlaybackComesAfterTheWord();
    void endWhileIdleClosesAtOnce_data();
    void endWhileIdleClosesAtOnce();
    void endClosesAnOpenBoxToo();
    void secondSignalEndsAFailedSavesBox();
    void signalDuringTheClosesFailedSaveSavesNoMore();
    void ignoredSignalsStayIgnoredAndHandlersAreGivenBack();

private:
    const FormWidgets &ui() const { return fixture.ui(); }
    TForm8 *form() const { return fixture.form(); }
    int writes() const { return fixture.settings.callsOf(u"WriteInteger"); }

    WindowFixture fixture;
};

// Whoever started the suite may have had these ignored (a background job's SIGINT).
void TestSessionEnd::initTestCase()
{
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        std::signal(number, SIG_DFL);
}

void TestSessionEnd::init()
{
    fixture.clearSettings();
    fixture.create();
    QVERIFY(fixture.show());
}

void TestSessionEnd::cleanup()
{
    fixture.destroy();
}

void TestSessionEnd::endDuringPlaybackComesAfterTheWord_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::newRow("SIGTERM") << Trigger::Terminate;
    QTest::newRow("SIGHUP") << Trigger::HangUp;
    QTest::newRow("SIGINT") << Trigger::Interrupt;
    QTest::newRow("SIGTERM, then SIGHUP") << Trigger::TerminateThenHangUp;
    QTest::newRow("the session manager's quit") << Trigger::SessionManagerQuit;
}

void TestSessionEnd::endDuringPlaybackComesAfterTheWord()
{
    QFETCH(Trigger, trigger);
    ui().tbSpeed->setPosition(1000);
    ui().m1->setPlainText(QStringLiteral("one two three four five six"));
    SessionEnd sessionEnd(*form());
    WordWatcher watcher(ui().lWord);
    watcher.whilePainting(QStringLiteral("two"), [trigger] { pull(trigger); });

    const int exitCode = runMainLoop([this] { QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton); });

    QCOMPARE(exitCode, 0);
    QCOMPARE(watcher.painted, QStringList({"one", "two"}));
    QVERIFY(!form()->isVisible());
    QVERIFY(!form()->isPlaying());
    QCOMPARE(fixture.settings.values[u"Position"], 8); // the space after two
    QCOMPARE(fixture.settings.values[u"Speed"], 1000);
    QCOMPARE(writes(), 2);
}

void TestSessionEnd::endWhileIdleClosesAtOnce_data()
{
    endDuringPlaybackComesAfterTheWord_data();
}

void TestSessionEnd::endWhileIdleClosesAtOnce()
{
    QFETCH(Trigger, trigger);
    ui().tbSpeed->setPosition(640);
    ui().tbM->setPosition(77);
    SessionEnd sessionEnd(*form());

    QCOMPARE(runMainLoop([trigger] { pull(trigger); }), 0);

    QVERIFY(!form()->isVisible());
    QCOMPARE(fixture.settings.values[u"Position"], 77);
    QCOMPARE(fixture.settings.values[u"Speed"], 640);
    QCOMPARE(writes(), 2);
}

// The error report's box stands for any modal box or dialog: its own loop ends too.
void TestSessionEnd::endClosesAnOpenBoxToo()
{
    ScriptedChooser chooser;
    chooser.answer = fixture.settingsPath(QStringLiteral("no such file.txt")).toStdU16String();
    fixture.create(&chooser);
    QVERIFY(fixture.show());
    SessionEnd sessionEnd(*form());
    BoxWatcher boxes([] { raiseSignal(SIGTERM); });

    QCOMPARE(runMainLoop([this] { QTest::mouseClick(ui().btnOpen, Qt::LeftButton); }), 0);

    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.constFirst().startsWith(QStringLiteral("Cannot open file")));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!form()->isVisible());
    QCOMPARE(writes(), 2);
}

// The first signal's save fails and its report waits for an answer; the second ends it,
// without a second save or a second box.
void TestSessionEnd::secondSignalEndsAFailedSavesBox()
{
    SessionEnd sessionEnd(*form());
    fixture.settings.openFails = true; // as when the settings folder cannot be made
    BoxWatcher boxes([] { raiseSignal(SIGTERM); });

    QCOMPARE(runMainLoop([] { raiseSignal(SIGTERM); }), 0);

    QCOMPARE(boxes.texts, QStringList({"Failed to set data for 'Speed'"}));
    QCOMPARE(fixture.settings.callsOf(u"WriteInteger Speed"), 1);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!form()->isVisible());
}

// The user's close is saving, and its failure's box waits for an answer: the signal ends
// the box and the program, with no second save and no second box.
void TestSessionEnd::signalDuringTheClosesFailedSaveSavesNoMore()
{
    SessionEnd sessionEnd(*form());
    fixture.settings.openFails = true; // as when the settings folder cannot be made
    BoxWatcher boxes([] { raiseSignal(SIGTERM); });

    QCOMPARE(runMainLoop([this] { form()->close(); }), 0);

    QCOMPARE(boxes.texts, QStringList({"Failed to set data for 'Speed'"}));
    QCOMPARE(fixture.settings.callsOf(u"WriteInteger Speed"), 1);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!form()->isVisible());
}

void TestSessionEnd::ignoredSignalsStayIgnoredAndHandlersAreGivenBack()
{
    std::signal(SIGHUP, SIG_IGN); // as nohup starts a program
    {
        SessionEnd sessionEnd(*form());
        struct sigaction action = {};
        sigaction(SIGHUP, nullptr, &action);
        QVERIFY(action.sa_handler == SIG_IGN);
        sigaction(SIGTERM, nullptr, &action);
        QVERIFY(action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
    }
    struct sigaction action = {};
    sigaction(SIGTERM, nullptr, &action);
    QVERIFY(action.sa_handler == SIG_DFL);
    sigaction(SIGHUP, nullptr, &action);
    QVERIFY(action.sa_handler == SIG_IGN);
    std::signal(SIGHUP, SIG_DFL);
}

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    TestSessionEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_session_end.moc"
