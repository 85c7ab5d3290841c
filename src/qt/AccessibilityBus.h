#pragma once

// Qt only: assistive tools' calls, answered while a word is on display.

#include <QEvent>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>

#include <array>
#include <chrono>
#include <memory>

// Assistive tools (screen readers, magnifiers) reach the window over the accessibility bus.
// Qt's bridge takes their calls on a D-Bus thread of its own and posts each, as a meta-call
// event, to one of the bridge's objects in the window's thread, which answers it there.
namespace AccessibilityBus {

class BusThread;

// The bridge's objects that calls come to, looked up once, for one wait.
class Bridge
{
public:
    using Clock = std::chrono::steady_clock;

    // Finds nothing when no assistive tool listens.
    Bridge();

    bool found() const;
    // Answers the calls that have come in so far, and nothing else: no input, no paint, no
    // timer. Whether there was one.
    bool answerCalls();
    // Returns at `time`, having answered each call that came in before `lastAnswer` as it
    // came. The thread sleeps meanwhile: the bus's own thread, which takes the calls from the
    // bus and posts them, wakes it when it has done so. Where that thread cannot be followed,
    // the calls wait for the event loop.
    void answerCallsUntil(Clock::time_point time, Clock::time_point lastAnswer);

private:
    std::array<QPointer<QObject>, 2> m_objects;
    std::shared_ptr<BusThread> m_busThread;
};

// Whether the thread is answering a call from a D-Bus bus now.
bool inCall();

// Marks, for the application's event delivery, the call that `event` to `receiver` is, if it
// is one, for as long as this lives.
class CallScope
{
public:
    CallScope(const QObject *receiver, const QEvent *event);
    ~CallScope();
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

private:
    bool m_call;
};

// Emits a control's notification to the window (a command's Execute, a slider's or the text
// box's Changed) at once, or, inside a call, from the event loop once the call is over, as
// the user's own input would: a tool's Press of Play then returns at once, and no handler
// runs inside a call, nor inside the wait between two words, where calls are answered.
template<typename Control, typename Signal>
void notifyWindow(Control *control, Signal signal)
{
    if (inCall())
        QMetaMethod::fromSignal(signal).invoke(control, Qt::QueuedConnection);
    else
        (control->*signal)();
}

} // namespace AccessibilityBus
