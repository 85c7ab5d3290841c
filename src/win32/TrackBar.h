#pragma once

#include "Controls.h"

#include <windows.h>

#include <functional>

// The system's track bar with the value rules the program relies on: the position is
// always clamped into the range, a maximum below the minimum is ignored, and the change
// notification fires exactly when the position really changes, whether the user or the
// program moved it. The control itself tells its parent only of the user's moves, and of
// every one of them, changed or not; the program's are compared here, before and after.
class TrackBar : public TrackBarControl
{
public:
    void attach(HWND window, std::function<void()> changed);
    HWND handle() const { return m_window; }

    int Position() const override;
    void setPosition(int position) override;
    int Min() const override;
    int Max() const override;
    void setMax(int maximum) override;
    int Frequency() const override { return m_frequency; }
    void setFrequency(int tickInterval) override;

    void setPageSize(int size);
    // The thumb's length in pixels, for the window's dots per inch.
    void setThumbLength(int pixels);

    // The control moved its thumb for the user (its WM_HSCROLL).
    void userMoved() { notifyIfMoved(); }

private:
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void notifyIfMoved();

    HWND m_window = nullptr;
    std::function<void()> m_changed;
    int m_lastPosition = 0;
    int m_frequency = 0;
};
