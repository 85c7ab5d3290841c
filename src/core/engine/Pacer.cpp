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

// A beat counts from its first word on the screen, not from when it was shown: the first
// paint after Play, or after a dialog, may take far longer than the others.
Pacer::Clock::time_point Pacer::waitEnd(Clock::time_point now, std::chrono::milliseconds delay)
{
    if (m_beatStarting) {
        m_due = now - paintLag(now - m_due);
        m_beatStarting = false;
    } else {
        m_lags[m_lagsTimed % m_lags.size()] = std::max(Duration::zero(), now - m_due);
        ++m_lagsTimed;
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

// How long after it is due a word is on the screen: the least of the last few words, which
// were not held up by anything else. Before any word was timed the first word's own paint
// stands for it, though no more than a paint of a word takes once its font is ready.
Pacer::Duration Pacer::paintLag(Duration firstPaint) const
{
    if (m_lagsTimed == 0)
        return std::min<Duration>(firstPaint, 2ms);
    const auto timed = m_lags.begin() + static_cast<std::ptrdiff_t>(std::min(m_lagsTimed, m_lags.size()));
    return *std::min_element(m_lags.begin(), timed);
}
