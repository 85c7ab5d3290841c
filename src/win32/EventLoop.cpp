#include "EventLoop.h"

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
        const HANDLE timer = m_timer.get();
        if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
            DWORD woken;
            while ((woken = MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_SENDMESSAGE, 0)) == WAIT_OBJECT_0 + 1)
                answerSentMessages();
            if (woken == WAIT_OBJECT_0)
                return;
        }
    }
    // The caller measures again what is left after a message was answered.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    if (MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<long long>(milliseconds, INFINITE - 1)),
                                    QS_SENDMESSAGE, 0)
        == WAIT_OBJECT_0)
        answerSentMessages();
}

// A peek that takes sent messages only: they are handled within it, and nothing posted is
// looked at.
void PreciseWait::answerSentMessages()
{
    const bool outer = m_answering;
    m_answering = true;
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    m_answering = outer;
}

const char *timerName(PreciseWait::Timer timer)
{
    return timer == PreciseWait::Timer::HighResolution ? "high-resolution timer" : "system tick";
}

void EventLoop::processMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            m_quit = static_cast<int>(message.wParam);
        else
            dispatch(message);
    }
}

void EventLoop::playbackStarting()
{
    m_wait.playbackStarting();
    if (m_mainWindow != nullptr)
        RedrawWindow(m_mainWindow, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void EventLoop::playbackEnded()
{
    m_wait.playbackEnded();
    if (m_quit) {
        PostQuitMessage(*m_quit);
        m_quit.reset();
    }
}

int EventLoop::run()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        dispatch(message);
    return static_cast<int>(message.wParam);
}

void EventLoop::dispatch(MSG &message) const
{
    if (movedFocus(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// Tab, in a control that does not take it as input, goes to the next tab stop (Shift+Tab to
// the one before); Ctrl+Tab does so from the text box too. The dialog manager would move the
// focus as well, but it also selects the whole text of the box it tabs into and turns Enter
// and Escape into commands.
bool EventLoop::movedFocus(const MSG &message) const
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || m_mainWindow == nullptr)
        return false;
    const bool inWindow = message.hwnd == m_mainWindow || IsChild(m_mainWindow, message.hwnd);
    if (!inWindow)
        return false;
    const HWND from = message.hwnd == m_mainWindow ? nullptr : message.hwnd;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (from != nullptr && !control && (SendMessageW(from, WM_GETDLGCODE, VK_TAB, 0) & DLGC_WANTTAB) != 0)
        return false;
    if (const HWND next = GetNextDlgTabItem(m_mainWindow, from, GetKeyState(VK_SHIFT) < 0))
        SetFocus(next);
    return true;
}
