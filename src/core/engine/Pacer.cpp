#include "Pacer.h"

#include <algorithm>

using namespace std::chrono_literals;

Pacer::Clock::time_point Pacer::wordDue(Clock::time_point now)
{
    if (m_running) {
        m_work[m_nextWork] = std::max(Duration::zero(), now - m_waitEnd);
        m_nextWork = (m_nextWork + 1) % m_work.size();
        m_workTimed = true;
        if (now - m_due <= m_delay)
            return m_due;
    }
    m_running = true;
    m_beatStarting = true;
    m_due = now;
    return now;
}

// A beat counts from its first word on the screen, not from when it was due: the first paint
// after Play, or after a dialog, may take far longer than the others.
Pacer::Clock::time_point Pacer::waitEnd(Clock::time_point now, std::chrono::milliseconds delay)
{
    if (m_beatStarting) {
        m_due = now;
        m_beatStarting = false;
    }
    m_delay = delay;
    m_due += delay;
    m_waitEnd = std::max(now, m_due - lead(delay));
    return m_waitEnd;
}

// A little more than the longest recent work, and never more than a quarter of the
// delay, so a stop request still waits out nearly all of the word's time. The first step
// of the first run, which often costs the most (the first paints after Play), has nothing
// to go by and gets the whole quarter.
Pacer::Duration Pacer::lead(std::chrono::milliseconds delay) const
{
    if (!m_workTimed)
        return delay / 4;
    const Duration longest = *std::max_element(m_work.begin(), m_work.end());
    return std::min<Duration>(longest + 2ms, delay / 4);
}
