#pragma once

#include <chrono>

// Keeps words on a steady beat. Waiting a plain Delay after each word would add every
// step's own time (repaint, slider, event pump) to every word, so the reader would read
// slower than the speed they set. Instead each wait ends Delay after the previous one
// ended. A run's first word, and any word after the loop fell behind by more than one
// Delay (a dialog was open), starts the beat afresh from now.
class Pacer
{
public:
    using Clock = std::chrono::steady_clock;

    void restart() { m_beatRunning = false; }

    // The moment the wait for a word shown at `now` should end.
    Clock::time_point deadline(Clock::time_point now, std::chrono::milliseconds delay);

private:
    bool m_beatRunning = false;
    Clock::time_point m_lastDeadline;
};
