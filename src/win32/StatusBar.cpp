#include "StatusBar.h"

#include "Subclass.h"
#include "Wide.h"

void StatusBar::attach(HWND window)
{
    m_window = window;
    SendMessageW(window, SB_SIMPLE, TRUE, 0);
    subclass(window, this);
}

// The simple panel is set as part SB_SIMPLEID and read as part 0.
std::u16string StatusBar::SimpleText() const
{
    const auto length = LOWORD(SendMessageW(m_window, SB_GETTEXTLENGTHW, 0, 0));
    std::u16string text(length, u'\0');
    SendMessageW(m_window, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    return text;
}

void StatusBar::setSimpleText(std::u16string_view text)
{
    const std::u16string copy(text);
    SendMessageW(m_window, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(wide(copy)));
}

bool StatusBar::onMessage(HWND window, UINT message, WPARAM, LPARAM, LRESULT &result)
{
    if (!m_painter)
        return false;
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC context = BeginPaint(window, &paint);
        m_painter(window, context);
        EndPaint(window, &paint);
        return true;
    }
    default:
        return false;
    }
}
