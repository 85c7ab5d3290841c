/*
 * Chains each deadline onto the last; a first call, or lagging over one delay, restarts from now.
 */
#include "Pacer.h"

Pacer::Clock::time_point Pacer::deadline(Clock::time_point now, std::chrono::milliseconds delay)
{
    const Clock::time_point onBeat = m_lastDeadline + delay;
    const bool fellBehind = now - onBeat > delay;
    m_lastDeadline = (m_beatRunning && !fellBehind) ? onBeat : now + delay;
    m_beatRunning = true;
    return m_lastDeadline;
}
