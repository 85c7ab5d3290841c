#include "EventLoop.h"

#include "AccessibilityBus.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Calls are answered up to this long before the next word: a call that takes long (a screen
// reader walking the window's tree) must not hold the word back. Those that come later wait
// for the event loop after the word, a few milliseconds.
constexpr auto AnswerMargin = 10ms;

// The next word's paint comes a few milliseconds after the pump, after the separators' steps;
// a run of separators (blank lines by the thousand) does not hold the window's paints back
// longer than this.
constexpr auto HoldBackAtMost = 20ms;

using Clock = MessageLoop::Clock;

} // namespace

// Holds back the main window's paints that a playback's pump would make. Qt paints a window
// when the update request it posted itself comes, and a word's repaint paints whatever else
// waits in the window with the word. The requests of loops that run inside the pump (a
// dialog's) are left alone.
class EventLoop::WindowPaints : public QObject
{
public:
    void watch(QWidget *window)
    {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        if (m_window)
            m_window->installEventFilter(this);
    }

    void playbackStarting() { m_playing = true; }

    // What the playback held back is painted now.
    void playbackEnded()
    {
        m_playing = false;
        paintHeldBack();
    }

    void pump()
    {
        bool holdBack = m_playing;
        if (m_heldBack && Clock::now() - m_heldSince > HoldBackAtMost) {
            paintHeldBack();
            holdBack = false;
        }
        m_pumpLevel = holdBack ? QThread::currentThread()->loopLevel() : -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        m_pumpLevel = -1;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest || watched != m_window)
            return false;
        if (m_pumpLevel >= 0 && QThread::currentThread()->loopLevel() == m_pumpLevel) {
            if (!m_heldBack)
                m_heldSince = Clock::now();
            m_heldBack = true;
            return true;
        }
        m_heldBack = false; // the window paints all that waits now
        return false;
    }

private:
    void paintHeldBack()
    {
        if (m_heldBack && m_window)
            QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        m_heldBack = false;
    }

    QPointer<QWidget> m_window;
    bool m_playing = false;
    int m_pumpLevel = -1; // the loop level of a pump that holds paints back
    bool m_heldBack = false;
    Clock::time_point m_heldSince;
};

EventLoop::EventLoop()
    : m_windowPaints(std::make_unique<WindowPaints>())
{
}

EventLoop::~EventLoop() = default;

void EventLoop::setMainWindow(QWidget *window)
{
    m_windowPaints->watch(window);
}

void EventLoop::sleepUntil(Clock::time_point time)
{
    if (AccessibilityBus::Bridge bridge; bridge.found())
        bridge.answerCallsUntil(time, time - AnswerMargin);
    else
        std::this_thread::sleep_until(time);
}

void EventLoop::processMessages()
{
    m_windowPaints->pump();
}

void EventLoop::playbackStarting()
{
    m_windowPaints->playbackStarting();
}

void EventLoop::playbackEnded()
{
    m_windowPaints->playbackEnded();
}
