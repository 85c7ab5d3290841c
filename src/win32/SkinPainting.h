#pragma once

#include "Handles.h"
#include "Label.h"
#include "StatusBar.h"
#include "StyleManager.h"
#include "TrackBar.h"

#include <windows.h>

#include <commctrl.h>

#include <initializer_list>
#include <string_view>

// How a skin paints what the system's controls would paint: gradients, panes, buttons,
// the track bars' parts and the status bar. Lengths are at the window's dots per inch.
namespace SkinPainting {

struct Stop
{
    double at; // 0 top .. 1 bottom
    COLORREF colour;
};

void fillVertical(HDC context, const RECT &rect, std::initializer_list<Stop> stops);
void frame(HDC context, const RECT &rect, COLORREF colour, int radius);

// The window's background as a brush one window high, to be laid under each child with
// its brush origin moved to the child's place (brushOrigin).
GdiHandle<HBRUSH> windowBrush(const Skin &skin, int height);
void brushOrigin(HDC context, HWND child);

// The word display's pane, painted once a size; each word is then the pane and its text.
GdiHandle<HBITMAP> wordPane(const Skin &skin, SIZE size, UINT dpi);
void word(const Skin &skin, const Label &label, HDC context, HBITMAP pane);
void button(const Skin &skin, const NMCUSTOMDRAW &draw, HIMAGELIST glyph, UINT dpi);
// One part of a track bar (its custom draw's item), true when it was painted here.
bool trackBarPart(const Skin &skin, const NMCUSTOMDRAW &draw, const TrackBar &bar, UINT dpi);
void statusBar(const Skin &skin, const StatusBar &bar, HDC context);

} // namespace SkinPainting
