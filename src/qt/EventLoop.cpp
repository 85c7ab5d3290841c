#include "EventLoop.h"

#include "AccessibilityBus.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// How often the wait looks for calls: a tool's question waits a few milliseconds, where it
// waited for the word's whole time. Calls come in bursts (a screen reader walks the window's
// tree one call after the other), so for a while after one the wait looks again much sooner.
// The thread wakes this often only while an assistive tool listens.
constexpr std::chrono::microseconds AnswerInterval = 10ms;
constexpr std::chrono::microseconds BurstInterval = 500us;
constexpr std::chrono::microseconds Burst = 50ms;

} // namespace

// The last interval before `time` is slept whole, so that answering a call never delays the
// next word.
void EventLoop::sleepUntil(Clock::time_point time)
{
    if (AccessibilityBus::Bridge bridge; bridge.found()) {
        Clock::time_point burstEnd{};
        for (auto now = Clock::now(); time - now > AnswerInterval; now = Clock::now()) {
            if (bridge.answerCalls()) {
                now = Clock::now();
                burstEnd = now + Burst;
            }
            std::this_thread::sleep_until(std::min(time, now + (now < burstEnd ? BurstInterval : AnswerInterval)));
        }
    }
    std::this_thread::sleep_until(time);
}

void EventLoop::processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
