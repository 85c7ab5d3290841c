#pragma once

#include "Controls.h"
#include "TrackBarParts.h"

#include <windows.h>

#include <functional>

// The track bar on the system's control. The control tells its parent only of the user's
// moves, and of every one of them, changed or not; the program's moves are compared here,
// before and after, so that the change notification fires as the face says. A skinned bar's
// parts, and the mouse on them, are its TrackBarParts.
class TrackBar : public TrackBarControl
{
public:
    void attach(HWND window);
    HWND handle() const { return m_window; }
    void setOnChange(std::function<void()> handler) override { m_changed = std::move(handler); }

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
    void userMoved();

    TrackBarParts &parts() { return m_parts; }
    const TrackBarParts &parts() const { return m_parts; }

private:
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void notifyIfMoved();

    HWND m_window = nullptr;
    std::function<void()> m_changed;
    int m_lastPosition = 0;
    int m_frequency = 0;
    TrackBarParts m_parts{*this};
};
