#pragma once

#include "Controls.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <vector>

// The track bar on the system's control. The control tells its parent only of the user's
// moves, and of every one of them, changed or not; the program's moves are compared here,
// before and after, so that the change notification fires as the face says.
//
// Where the window paints the bar's parts itself (custom drawn, in its skin), they stand
// where our own values put them: the control may work its places out in 32-bit products,
// which overflow once the range times the channel's width passes 2^31 (a text of some 4
// million code units on the position bar), and keep its tick interval in 16 bits. So the
// thumb, the ticks, the mouse and the repaints of a custom-drawn bar all go by the places
// worked out here, in 64 bits, from the range, the position and the whole tick interval.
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

    // From now on the window paints the channel, the ticks and the thumb (NM_CUSTOMDRAW)
    // at the places below, and the bar takes the mouse by them.
    void setCustomDrawn(bool on);
    // The thumb where the position puts it, in client pixels.
    RECT thumbRect() const;
    // The columns of the ticks: one at each end of the range and one every tick interval.
    std::vector<int> tickPlaces() const;
    // Under the mouse or dragged.
    bool thumbHot() const { return m_dragging || m_hovered; }

    bool onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

private:
    // The values, and what the control tells right whatever its range: its channel, and its
    // thumb's size.
    struct Track
    {
        int minimum, maximum, position;
        RECT channel;
        RECT thumb; // its top, bottom and width; its left comes from the position
        int thumbWidth() const { return thumb.right - thumb.left; }
        // How far the thumb travels from one end of the range to the other.
        int travel() const { return channel.right - channel.left - thumbWidth(); }
        long long offsetOf(long long value) const;
        // The thumb's middle column for a value.
        int middleOf(long long value) const;
        int positionAt(int place) const;
    };

    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void notifyIfMoved();
    Track track() const;

    void repaintMovedThumb();
    void repaintThumb();
    void moveFor(int position, WORD scrollCode);
    void tellParent(WORD scrollCode) const;

    void press(POINT point);
    void dragTo(POINT point);
    void release();
    void endMouse();
    int pageDirectionTo(POINT point) const;
    void page();
    void pageAgain();
    void setHovered(bool hovered);
    bool valueTip(HWND &tip, TTTOOLINFOW &tool) const;
    void showTip(bool shown);
    void placeTip();

    HWND m_window = nullptr;
    std::function<void()> m_changed;
    int m_lastPosition = 0;
    int m_frequency = 0;

    bool m_customDrawn = false;
    // Where the thumb stood at the last paint, which is what the screen shows.
    RECT m_paintedThumb{};
    bool m_dragging = false;
    int m_grab = 0;          // from the thumb's middle to where it was taken
    int m_pageDirection = 0; // -1 or 1 while the button is held on the track
    POINT m_pagePoint{};
    bool m_hovered = false;
};
