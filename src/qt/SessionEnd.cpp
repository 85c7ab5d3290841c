#include "SessionEnd.h"

#include "Application.h"
#include "fmMain.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

// Written by the signal handler, read in the event loop.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    if (write(signalPipe[1], &byte, 1) < 0) {
        // The pipe is full: it holds a request already.
    }
    errno = saved;
}

void drainSignalPipe()
{
    char bytes[16];
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {}
}

bool ignored(const struct sigaction &action)
{
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

} // namespace

SessionEnd::SessionEnd(TForm8 &form)
    : m_form(form)
{
    takeSignals();
    connect(
        qGuiApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager &) { reported([this] { m_form.commitSettings(); })(); }, Qt::DirectConnection);
    QCoreApplication::instance()->installEventFilter(this);
}

SessionEnd::~SessionEnd()
{
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        if (m_handled[i])
            sigaction(Signals[i], &m_previous[i], nullptr);
    }
    if (signalPipe[0] >= 0) {
        close(signalPipe[0]);
        close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}

// Every further signal is only another request: logind sends SIGHUP right after SIGTERM when
// it ends a session, and a default action taken then would end the program unsaved. A signal
// ignored at start (nohup's SIGHUP, a background job's SIGINT) stays ignored. Without a pipe
// the signals keep what they had.
void SessionEnd::takeSignals()
{
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        drainSignalPipe();
        end();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        if (sigaction(Signals[i], nullptr, &m_previous[i]) != 0 || ignored(m_previous[i]))
            continue;
        m_handled[i] = sigaction(Signals[i], &action, nullptr) == 0;
    }
}

// The session manager's quit arrives as the application's quit event while the window is
// still open; the quit that follows the window's close is the program's own.
bool SessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() || !m_form.isVisible())
        return false;
    end();
    return true;
}

// A second request, while the first still waits for the user to answer a failed save's
// box, ends that box's loop with the others. A window that has closed has saved.
void SessionEnd::end()
{
    if (m_form.isVisible())
        reported([this] { m_form.endRequested(); })();
    QCoreApplication::exit(0);
}
