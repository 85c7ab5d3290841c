/*
 * Wraps the system's status bar in simple mode. attach subclasses it, so its size, font and paint
 * messages reach onMessage first, and it adds a tooltip tool for the bar. Setting the text or
 * margin, and each size or font change, goes through showText. showText measures the text in the
 * bar's font and keeps the fitted form in m_shown for painting. It sets the tooltip to the whole
 * text only when something had to be left out. attach must come before every other call, since
 * each one uses the bar's handle.
 */
#include "StatusBar.h"

#include "ElidedText.h"
#include "Handles.h"
#include "Label.h"
#include "Strings.h"
#include "Subclass.h"

#include <commctrl.h>

namespace {

// The tool is the bar's own window, named by its handle, so the add in attach and each update in
// showText address the same single tool.
TTTOOLINFOW toolOf(HWND bar)
{
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(bar);
    tool.uId = reinterpret_cast<UINT_PTR>(bar);
    return tool;
}

} // namespace

void StatusBar::attach(HWND window)
{
    m_window = window;
    // Simple mode gives the bar a single text part, the one SB_SIMPLEID addresses in
    // setSimpleText.
    SendMessageW(window, SB_SIMPLE, TRUE, 0);
    m_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(window), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool = toolOf(window);
    // The tool starts with no text, so no tip shows until showText finds that the text does not
    // fit.
    tool.lpszText = const_cast<wchar_t *>(L"");
    SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    subclass(window, this);
}

void StatusBar::setTextMargin(int pixels)
{
    m_margin = pixels;
    showText();
}

// The control keeps a copy for assistive tools, which read it there; it turns line breaks
// into spaces, so it is not where the text is read back from.
void StatusBar::setSimpleText(std::u16string_view text)
{
    // The text is copied before sending because wide needs a null-terminated string, and a view
    // may not be one.
    m_text = text;
    SendMessageW(m_window, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(wide(m_text)));
    showText();
}

RECT StatusBar::textRect() const
{
    RECT rect{};
    GetClientRect(m_window, &rect);
    // Example: a client 300 wide with an 8-pixel margin gives text from 8 to 292, so 284 pixels
    // for the text, starting one pixel below the top.
    return {rect.left + m_margin, rect.top + 1, rect.right - m_margin, rect.bottom};
}

void StatusBar::drawText(HDC context) const
{
    const Selected font(context, reinterpret_cast<HGDIOBJ>(SendMessageW(m_window, WM_GETFONT, 0, 0)));
    RECT rect = textRect();
    DrawTextW(context, wide(m_shown), static_cast<int>(m_shown.size()), &rect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Measured in the bar's font whenever the text, the bar's size or its font changes.
void StatusBar::showText()
{
    const std::u16string &text = m_text;
    const RECT rect = textRect();
    {
        // The window's context is released at the end of this block, once measuring is done and
        // before the tooltip is touched.
        const WindowDC context(m_window);
        const Selected font(context.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(m_window, WM_GETFONT, 0, 0)));
        m_shown = ElidedText::shown(text, rect.right - rect.left, [&context](std::u16string_view part) {
            return static_cast<int>(singleLineExtent(context.get(), part).cx);
        });
    }

    const std::u16string marked = ElidedText::markLineBreaks(text);
    // The tip is empty when the shown form equals the whole text with its line breaks marked, that
    // is, when it all fits, so the tooltip has nothing to add.
    m_tip = m_shown == marked ? std::u16string() : marked;
    TTTOOLINFOW tool = toolOf(m_window);
    tool.lpszText = const_cast<wchar_t *>(wide(m_tip));
    SendMessageW(m_tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    InvalidateRect(m_window, nullptr, TRUE);
}

// The system's status bar paints its whole text; this one paints what fits.
void StatusBar::paintAsTheControl(HDC context) const
{
    RECT rect;
    GetClientRect(m_window, &rect);
    FillRect(context, &rect, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, GetSysColor(COLOR_BTNTEXT));
    drawText(context);
}

bool StatusBar::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_SIZE:
    case WM_SETFONT:
        // The control handles these first, so showText measures with the new client size and the
        // new font.
        result = callControl(window, message, wParam, lParam);
        showText();
        return true;
    case WM_ERASEBKGND:
        // Nothing is erased here; paintAsTheControl fills the whole client area itself.
        result = 1;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC context = BeginPaint(window, &paint);
        if (m_painter)
            m_painter(window, context);
        else
            paintAsTheControl(context);
        EndPaint(window, &paint);
        return true;
    }
    // Every other message goes on to the control's own procedure.
    default:
        return false;
    }
}
