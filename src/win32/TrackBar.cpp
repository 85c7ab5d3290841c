#include "TrackBar.h"

#include <commctrl.h>

#include <algorithm>

void TrackBar::attach(HWND window)
{
    m_window = window;
    m_lastPosition = Position();
    m_parts.attach(window);
}

LRESULT TrackBar::send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageW(m_window, message, wParam, lParam);
}

int TrackBar::Position() const
{
    return static_cast<int>(send(TBM_GETPOS));
}

// A custom-drawn bar repaints what the move changed itself; the control would repaint its
// own idea of the old and the new thumb.
void TrackBar::setPosition(int position)
{
    send(TBM_SETPOS, !m_parts.customDrawn(), std::clamp(position, Min(), Max()));
    m_parts.repaintMovedThumb();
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

// The control keeps only the low 16 bits of the interval; a custom-drawn bar draws its ticks
// from the whole one.
void TrackBar::setFrequency(int tickInterval)
{
    m_frequency = tickInterval;
    send(TBM_SETTICFREQ, static_cast<WPARAM>(tickInterval));
}

void TrackBar::setPageSize(int size)
{
    send(TBM_SETPAGESIZE, 0, size);
}

// The control repaints only its old thumb; its channel and ticks move with the new length.
// It may work out its channel and thumb anew only when it paints, which a custom-drawn bar's
// control never does: a size, the same as before, makes it do so now.
void TrackBar::setThumbLength(int pixels)
{
    send(TBM_SETTHUMBLENGTH, static_cast<WPARAM>(pixels));
    RECT client;
    GetClientRect(m_window, &client);
    send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    InvalidateRect(m_window, nullptr, FALSE);
}

void TrackBar::userMoved()
{
    m_parts.repaintMovedThumb();
    notifyIfMoved();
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
