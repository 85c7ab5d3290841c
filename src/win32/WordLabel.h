#pragma once

#include "Handles.h"
#include "Label.h"

#include <windows.h>

// The word display on Label: the skin's pane behind the word is painted once a size and
// kept, and each word is drawn on it anew; without a pane, in the colours the parent gives a
// static control. A word is measured and drawn with the system's font fallback (Uniscribe),
// so that a character its face lacks is drawn from a font that has it, as the text box draws
// it, and a word is fitted by the width it is drawn at.
class WordLabel : public Label
{
public:
    void attach(HWND window);
    // The pane, the label's size, and the colour of the word on it.
    void setPane(GdiHandle<HBITMAP> pane, COLORREF text);

protected:
    SIZE lineExtent(HDC context, std::u16string_view text) const override;
    void drawLine(HDC context, std::u16string_view text, const RECT &line, UINT horizontal) const override;

private:
    void paintOnPane(HDC context) const;

    KeptBitmap m_pane;
    COLORREF m_text = 0;
};
