#pragma once

#include "Handles.h"
#include "MainForm.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <initializer_list>

struct ImageListRelease
{
    void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};
using ImageListHandle = Owned<HIMAGELIST, ImageListRelease>;

// The commands' glyphs, from the bitmaps in the program's resources, at the size the
// window's dots per inch ask for (26 x 26 at 96). The resources hold them drawn at the
// sizes of 96, 120, 144 and 192 dots per inch; any other size is scaled from the next one
// drawn.
class ImageList
{
public:
    static constexpr int GlyphSize = 26;

    // The glyphs given, in that order.
    static ImageListHandle load(UINT dpi, std::initializer_list<int> glyphs);
};

// A button that shows its command's caption and glyph, executes the command when clicked
// and never takes the keyboard focus: a click gives it back to where it was.
class SpeedButton
{
public:
    void attach(HWND window, const CommandEntry &command);
    HWND handle() const { return m_window; }
    const CommandEntry &command() const { return *m_command; }

    // The glyph at the window's dots per inch; the button keeps its own one-glyph list,
    // since a button's list is a list of its states.
    void setGlyph(UINT dpi);
    HIMAGELIST glyph() const { return m_glyph.get(); }

    bool onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

private:
    HWND m_window = nullptr;
    const CommandEntry *m_command = nullptr;
    ImageListHandle m_glyph;
};
