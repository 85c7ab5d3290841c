#pragma once

#include "Handles.h"
#include "Label.h"

#include <windows.h>

// The word display on Label: the skin's pane behind the word is painted once a size and
// kept, and each word is drawn on it anew. Without a pane, a plain Label.
class WordLabel : public Label
{
public:
    // The pane, the label's size, and the colour of the word on it.
    void setPane(GdiHandle<HBITMAP> pane, COLORREF text);

private:
    void paintOnPane(HDC context) const;

    GdiHandle<HBITMAP> m_pane;
    COLORREF m_text = 0;
};
