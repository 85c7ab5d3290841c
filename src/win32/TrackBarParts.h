#pragma once

// Win32 only: a skinned track bar's parts where its values put them, and the mouse and the
// position tip that go by them.

#include "Controls.h"
#include "Handles.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <vector>

// Where the window paints a bar's parts itself (custom drawn, in its skin), they stand where
// the bar's own values put them: the control may work its places out in 32-bit products,
// which overflow once the range times the channel's width passes 2^31 (a text of some 4
// million code units on the position bar), and keep its tick interval in 16 bits. So the
// thumb, the ticks, the mouse and the repaints of a custom-drawn bar all go by the places
// worked out here, in 64 bits, from the range, the position and the whole tick interval.
// The user's moves reach the control's parent as the control's own do (WM_HSCROLL).
//
// Such a bar is also painted here, not by the control: the control makes and selects a
// bitmap for every paint, each a few trips to the window server under Wine, and a paint
// through WM_PAINT is trips of its own (the update region, the caret hidden and shown). So
// the bar is drawn into a bitmap it keeps, and a move of the thumb puts the strip it changed
// on the screen at once, with no paint message.
class TrackBarParts
{
public:
    // `values` is the bar whose control these are the parts of.
    explicit TrackBarParts(const TrackBarControl &values)
        : m_values(values)
    {
    }
    TrackBarParts(const TrackBarParts &) = delete;
    TrackBarParts &operator=(const TrackBarParts &) = delete;

    void attach(HWND window);

    // Draws the whole bar, its background too, on its client area.
    using Painter = std::function<void(HDC context, const RECT &client)>;
    // From now on `painter` draws the bar's parts at the places below, the focus is drawn
    // over them, and the bar takes the mouse by them.
    void setPainter(Painter painter);
    bool customDrawn() const { return static_cast<bool>(m_painter); }
    // The thumb where the position puts it, in client pixels.
    RECT thumbRect() const;
    // The columns of the ticks: one at each end of the range and one every tick interval.
    std::vector<int> tickPlaces() const;
    // Under the mouse or dragged.
    bool thumbHot() const { return m_dragging || m_hovered; }
    // Whether the bar has the keyboard focus, as its last WM_SETFOCUS or WM_KILLFOCUS said:
    // asking the system is a trip to the window server under Wine, for every paint of the thumb.
    bool hasFocus() const { return m_focused; }

    // After the position changed: puts what the move changed on the screen of a custom-drawn
    // bar.
    void repaintMovedThumb();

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
    Track track() const;

    void repaintThumb();
    // The whole bar as it stands, and the focus on it when it has the focus.
    void draw(HDC context) const;
    // Drawn into the kept bitmap, and `area` of it copied to `context`.
    void paint(HDC context, const RECT &area);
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
    bool positionTip(HWND &tip, TTTOOLINFOW &tool) const;
    void showPositionTip(bool shown);
    void placePositionTip();

    const TrackBarControl &m_values;
    HWND m_window = nullptr;
    RECT m_client{}; // as its last WM_SIZE gave it: asking is trips to the window server under Wine
    Painter m_painter;
    KeptBitmap m_drawn;
    SIZE m_drawnSize{};
    // Where the thumb stood at the last paint, which is what the screen shows.
    RECT m_paintedThumb{};
    bool m_dragging = false;
    int m_grab = 0;          // from the thumb's middle to where it was taken
    int m_pageDirection = 0; // -1 or 1 while the button is held on the track
    POINT m_pagePoint{};
    bool m_hovered = false;
    bool m_focused = false;
};
