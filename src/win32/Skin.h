#pragma once

// Win32 only: the style's colours on the system's controls (Qt has its style sheet).

#include "Handles.h"
#include "StatusBar.h"
#include "StyleManager.h"
#include "TrackBar.h"
#include "WordLabel.h"

#include <windows.h>

#include <commctrl.h>

#include <map>

// The window's look: with the colours of a style, the skin paints what the system's controls
// would paint (the background, the word display's pane, the buttons, the track bars' parts
// and the status bar) and tells the others their colours; without, the system's look.
// Lengths are at the window's dots per inch.
class Skin
{
public:
    // The system's look when colours is null.
    explicit Skin(const SkinColours *colours);
    Skin(const Skin &) = delete;
    Skin &operator=(const Skin &) = delete;

    // The word display given its pane, the status bar and the track bars painted by the
    // skin, the tips of the speed bar and the status bar in its colours.
    void attach(WordLabel &word, StatusBar &status, TrackBar &position, TrackBar &speed);
    // The window's background and the word display's pane, once attached and once the
    // controls have their places and sizes for the dots per inch, `client` the window's.
    void layOut(const RECT &client, UINT dpi);

    // The answer to WM_CTLCOLORSTATIC and WM_CTLCOLOREDIT sent to `window`.
    LRESULT controlColour(HWND window, UINT message, HDC context, HWND control) const;
    // WM_ERASEBKGND: false leaves the background to the system.
    bool eraseBackground(HDC context) const;
    // The answer to NM_CUSTOMDRAW from a button, with its glyph.
    LRESULT drawButton(const NMCUSTOMDRAW &draw, HIMAGELIST glyph) const;

private:
    void paintTrackBar(HDC context, const RECT &client, const TrackBar &bar) const;
    void paintStatusBar(HDC context) const;
    POINT originOf(HWND control) const;

    const SkinColours *m_colours;
    WordLabel *m_word = nullptr;
    const StatusBar *m_status = nullptr;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    // The window's background as a brush one window high, laid under each child with its
    // brush origin moved to the child's place.
    GdiHandle<HBRUSH> m_windowBrush;
    GdiHandle<HBRUSH> m_editBrush;
    // The window's client rectangle, and each child's place in it, as layOut left them: a
    // track bar's paint asks for both, and under Wine each question for a place or a
    // rectangle is three trips to the window server.
    RECT m_client{};
    mutable std::map<HWND, POINT> m_origins;
};
