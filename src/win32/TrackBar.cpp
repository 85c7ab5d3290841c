#include "TrackBar.h"

#include <commctrl.h>

#include <algorithm>

void TrackBar::attach(HWND window, std::function<void()> changed)
{
    m_window = window;
    m_changed = std::move(changed);
    m_lastPosition = Position();
}

LRESULT TrackBar::send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageW(m_window, message, wParam, lParam);
}

int TrackBar::Position() const
{
    return static_cast<int>(send(TBM_GETPOS));
}

void TrackBar::setPosition(int position)
{
    send(TBM_SETPOS, TRUE, std::clamp(position, Min(), Max()));
    notifyIfMoved();
}

int TrackBar::Min() const
{
    return static_cast<int>(send(TBM_GETRANGEMIN));
}

int TrackBar::Max() const
{
    return static_cast<int>(send(TBM_GETRANGEMAX));
}

void TrackBar::setMax(int maximum)
{
    if (maximum < Min())
        return; // the text box may be empty: the range stays as it was
    send(TBM_SETRANGEMAX, TRUE, maximum);
    if (Position() > maximum)
        send(TBM_SETPOS, TRUE, maximum);
    notifyIfMoved();
}

void TrackBar::setFrequency(int tickInterval)
{
    m_frequency = tickInterval;
    send(TBM_SETTICFREQ, static_cast<WPARAM>(tickInterval));
}

void TrackBar::setPageSize(int size)
{
    send(TBM_SETPAGESIZE, 0, size);
}

void TrackBar::setThumbLength(int pixels)
{
    send(TBM_SETTHUMBLENGTH, static_cast<WPARAM>(pixels));
}

void TrackBar::notifyIfMoved()
{
    const int position = Position();
    if (position == m_lastPosition)
        return;
    m_lastPosition = position;
    if (m_changed)
        m_changed();
}
