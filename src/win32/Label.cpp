#include "Label.h"

#include "Subclass.h"
#include "Wide.h"

void Label::attach(HWND window)
{
    m_window = window;
    subclass(window, this);
}

std::u16string Label::Caption() const
{
    std::u16string caption(static_cast<std::size_t>(GetWindowTextLengthW(m_window)), u'\0');
    const int copied
        = GetWindowTextW(m_window, reinterpret_cast<wchar_t *>(caption.data()), static_cast<int>(caption.size()) + 1);
    caption.resize(static_cast<std::size_t>(copied));
    return caption;
}

void Label::setCaption(std::u16string_view caption)
{
    const std::u16string text(caption);
    SetWindowTextW(m_window, wide(text));
}

void Label::repaintNow()
{
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

bool Label::onMessage(HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_SETTEXT:
        result = DefWindowProcW(window, message, 0, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return true;
    case WM_ERASEBKGND:
        if (!m_painter)
            return false;
        result = 1; // the painter fills the whole label
        return true;
    case WM_PAINT:
        if (!m_painter)
            return false;
        paint(window);
        return true;
    default:
        return false;
    }
}

// Painted off the screen and put on it in one piece, so that a word never flickers.
void Label::paint(HWND window)
{
    PAINTSTRUCT paint;
    const HDC context = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    if (!m_buffer || m_bufferSize.cx != client.right || m_bufferSize.cy != client.bottom) {
        m_buffer.reset(CreateCompatibleBitmap(context, client.right, client.bottom));
        m_bufferSize = {client.right, client.bottom};
    }
    const HDC memory = CreateCompatibleDC(context);
    const HGDIOBJ previous = SelectObject(memory, m_buffer.get());
    m_painter(window, memory);
    BitBlt(context, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    EndPaint(window, &paint);
}
