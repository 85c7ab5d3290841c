#include "EventLoop.h"

#include "AccessibilityBus.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Calls are answered up to this long before the next word: a call that takes long (a screen
// reader walking the window's tree) must not hold the word back. Those that come later wait
// for the event loop after the word, a few milliseconds.
constexpr auto AnswerMargin = 10ms;

} // namespace

void EventLoop::sleepUntil(Clock::time_point time)
{
    if (AccessibilityBus::Bridge bridge; bridge.found())
        bridge.answerCallsUntil(time, time - AnswerMargin);
    else
        std::this_thread::sleep_until(time);
}

void EventLoop::processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
