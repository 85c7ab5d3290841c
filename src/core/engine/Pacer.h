#pragma once

#include <array>
#include <chrono>

// Keeps words on a steady beat. Waiting a plain Delay after each word would add every
// step's own time (slider, event pump, repaint) to every word, so the reader would read
// slower than the speed they set. Instead each word is due Delay after the previous one
// was due, and the wait before it ends early by the time the work between the wait and
// the paint has been taking lately (before any of that work was timed, by as much as the
// wait may end early); the word is then held back until it is due. A run's
// first word, and any word after the loop fell behind by more than one Delay (a dialog
// was open), is shown at once and starts the beat afresh. Every other word reaches the
// screen a little after it was due (the wait's wake and the paint), so the beat counts from
// that much before the first word was painted: the second word then follows the first by
// the same Delay as each later word follows the one before.
class Pacer
{
public:
    using Clock = std::chrono::steady_clock;
    using Duration = Clock::duration;

    void restart() { m_running = false; }

    // A word is about to be painted at `now`: the moment it is due.
    Clock::time_point wordDue(Clock::time_point now);

    // The word was painted and should stay `delay`: the moment its wait should end.
    Clock::time_point waitEnd(Clock::time_point now, std::chrono::milliseconds delay);

private:
    Duration lead(std::chrono::milliseconds delay) const;
    Duration paintLag(Duration firstPaint) const;

    bool m_running = false;
    bool m_beatStarting = false;
    Clock::time_point m_due;
    Clock::time_point m_waitEnd;
    Duration m_delay{};
    // The work from the end of a wait to the next paint, for the last few words.
    std::array<Duration, 64> m_work{};
    std::size_t m_nextWork = 0;
    bool m_workTimed = false;
    // From the moment a word was due to the end of its paint, for the last few words.
    std::array<Duration, 16> m_lags{};
    std::size_t m_lagsTimed = 0;
};
