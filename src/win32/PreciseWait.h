#pragma once

#include "Handles.h"

#include <chrono>

// The wait between two words. Sleep wakes on the system's tick, 15.6 ms unless someone
// asked for a finer one, which at 1000 words per minute (60 ms a word) would read several
// per cent slow. A high-resolution waitable timer wakes on time without changing the tick
// for the whole system; where the system has none (before Windows 10 1803), the tick is
// raised to 1 ms for the length of a playback only.
//
// Messages that other threads and programs send the thread's windows (an assistive tool's
// WM_GETOBJECT, WM_GETTEXT) are answered during the wait; posted messages, the user's input
// among them, stay queued until the pump.
class PreciseWait
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Timer {
        HighResolution, // a waitable timer made with CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
        SystemTick,     // Sleep, with timeBeginPeriod(1) during a playback
    };

    // The high-resolution timer where the system makes one; a test may ask for the other.
    explicit PreciseWait(Timer wanted = Timer::HighResolution);
    ~PreciseWait();
    PreciseWait(const PreciseWait &) = delete;
    PreciseWait &operator=(const PreciseWait &) = delete;

    // Which of the two this wait uses.
    Timer timer() const { return m_timer ? Timer::HighResolution : Timer::SystemTick; }
    // Whether this wait holds the system's tick at 1 ms now.
    bool holdsFineTick() const { return m_fineTick; }

    // Returns once `time` has come; at once when it has.
    void sleepUntil(Clock::time_point time);
    // Whether the thread is answering a sent message inside the wait now.
    bool answering() const { return m_answering; }
    // Around one playback. A second call of either is harmless.
    void playbackStarting();
    void playbackEnded();

private:
    void waitFor(Clock::duration left);
    void answerSentMessages();

    KernelHandle m_timer;
    bool m_fineTick = false;
    bool m_answering = false;
};

// "high-resolution timer" or "system tick", for a report of what a system offers.
const char *timerName(PreciseWait::Timer timer);
