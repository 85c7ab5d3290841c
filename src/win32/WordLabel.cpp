#include "WordLabel.h"

void WordLabel::setPane(GdiHandle<HBITMAP> pane, COLORREF text)
{
    m_pane = std::move(pane);
    m_text = text;
    setPainter([this](HWND, HDC context) { paintOnPane(context); });
}

void WordLabel::paintOnPane(HDC context) const
{
    RECT rect;
    GetClientRect(handle(), &rect);
    {
        const MemoryDC source(context);
        const Selected selected(source.get(), m_pane.get());
        BitBlt(context, 0, 0, rect.right, rect.bottom, source.get(), 0, 0, SRCCOPY);
    }
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, m_text);
    drawCaption(context, rect);
}
