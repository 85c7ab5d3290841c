#include "Memo.h"

#include "Subclass.h"
#include "Wide.h"

void Memo::attach(HWND window, std::function<void()> changed)
{
    m_window = window;
    m_changed = std::move(changed);
    SendMessageW(window, EM_SETLIMITTEXT, Capacity, 0);
    subclass(window, this);
}

std::u16string_view Memo::Text() const
{
    if (!m_textIsCurrent) {
        m_text.assign(textLength(), u'\0');
        const int copied
            = GetWindowTextW(m_window, reinterpret_cast<wchar_t *>(m_text.data()), static_cast<int>(m_text.size()) + 1);
        m_text.resize(static_cast<std::size_t>(copied));
        m_textIsCurrent = true;
    }
    return m_text;
}

std::size_t Memo::textLength() const
{
    return static_cast<std::size_t>(GetWindowTextLengthW(m_window));
}

// A multi-line edit control says nothing of a text set by the program, so the change is
// told here.
void Memo::setText(std::u16string_view text)
{
    if (text == Text())
        return;
    const std::u16string copy(text);
    SetWindowTextW(m_window, wide(copy));
    textChanged();
}

void Memo::textChanged()
{
    m_textIsCurrent = false;
    m_text.clear();
    if (m_changed)
        m_changed();
}

bool Memo::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Tab and Enter are text here. The control is not told of the message asked about:
        // it would take itself for part of a dialog.
        result = DefSubclassProc(window, message, wParam, 0) | DLGC_WANTTAB | DLGC_WANTALLKEYS;
        return true;
    case WM_CHAR:
        if (wParam == L'\n') { // Ctrl+Enter: the line break Enter makes
            result = DefSubclassProc(window, message, L'\r', lParam);
            return true;
        }
        return false;
    case WM_KEYDOWN:
        // An edit control in a dialog closes it on Escape; this window is not to close so.
        return wParam == VK_ESCAPE;
    default:
        return false;
    }
}
