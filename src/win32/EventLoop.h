#pragma once

#include "Controls.h"
#include "Handles.h"

#include <windows.h>

#include <chrono>
#include <optional>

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

// The program's message loop, and the pump that Play runs between two words. Both move the
// focus on Tab between the main window's tab stops, so that works while a playback runs
// too.
class EventLoop : public MessageLoop
{
public:
    // The window whose controls Tab moves between.
    void setMainWindow(HWND window) { m_mainWindow = window; }

    void sleepUntil(Clock::time_point time) override { m_wait.sleepUntil(time); }
    // Whether the thread is answering a message sent by another thread or program while it
    // waits between two words.
    bool answeringInWait() const { return m_wait.answering(); }
    // A request to end the program met here is kept, and made again once the playback is
    // over: the main loop, not the pump, ends the program.
    void processMessages() override;
    // Also paints what waits to be painted (a text just pasted, the button just clicked)
    // before the first word, rather than in the first step, where it would hold the second
    // word back.
    void playbackStarting() override;
    void playbackEnded() override;

    // Until the program is asked to end; returns the exit code it was asked to end with.
    int run();

private:
    void dispatch(MSG &message) const;
    bool movedFocus(const MSG &message) const;

    PreciseWait m_wait;
    HWND m_mainWindow = nullptr;
    std::optional<int> m_quit;
};
