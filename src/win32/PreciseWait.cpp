#include "PreciseWait.h"

#include <timeapi.h>

#include <algorithm>

// Windows 10 1803 knows the flag; the headers of older toolchains do not.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

constexpr UINT FinePeriodMs = 1;

// A due time for SetWaitableTimer: negative is relative, in units of 100 ns.
using Ticks100ns = std::chrono::duration<LONGLONG, std::ratio<1, 10'000'000>>;

} // namespace

PreciseWait::PreciseWait(Timer wanted)
{
    if (wanted == Timer::HighResolution)
        m_timer.reset(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                             TIMER_MODIFY_STATE | SYNCHRONIZE));
}

PreciseWait::~PreciseWait()
{
    playbackEnded();
}

void PreciseWait::playbackStarting()
{
    if (!m_timer && !m_fineTick)
        m_fineTick = timeBeginPeriod(FinePeriodMs) == TIMERR_NOERROR;
}

void PreciseWait::playbackEnded()
{
    if (m_fineTick)
        timeEndPeriod(FinePeriodMs);
    m_fineTick = false;
}

void PreciseWait::sleepUntil(Clock::time_point time)
{
    // Either way the system may wake us a little early by our clock: wait the rest.
    for (auto left = time - Clock::now(); left > Clock::duration::zero(); left = time - Clock::now())
        waitFor(left);
}

void PreciseWait::waitFor(Clock::duration left)
{
    if (m_timer) {
        LARGE_INTEGER due;
        due.QuadPart = -std::chrono::ceil<Ticks100ns>(left).count();
        if (SetWaitableTimer(m_timer.get(), &due, 0, nullptr, nullptr, FALSE)
            && WaitForSingleObject(m_timer.get(), INFINITE) == WAIT_OBJECT_0)
            return;
    }
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    Sleep(static_cast<DWORD>(std::min<long long>(milliseconds, INFINITE - 1)));
}

const char *timerName(PreciseWait::Timer timer)
{
    return timer == PreciseWait::Timer::HighResolution ? "high-resolution timer" : "system tick";
}
