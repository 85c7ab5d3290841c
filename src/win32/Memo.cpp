#include "Memo.h"

#include "NulPicture.h"
#include "Strings.h"
#include "Subclass.h"

namespace {

// `text` with each line break, CR LF, a lone CR or a lone LF, written CR LF.
std::u16string withCrLf(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit != u'\r' && unit != u'\n') {
            out += unit;
            continue;
        }
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        out += u"\r\n";
    }
    return out;
}

// The clipboard's text, up to its first NUL; nothing when it holds none.
std::u16string clipboardText(HWND owner)
{
    std::u16string text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner))
        return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *units = static_cast<const wchar_t *>(GlobalLock(data))) {
            const std::size_t room = GlobalSize(data) / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < room && units[length] != L'\0')
                ++length;
            text = fromWide(units, length);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// What a character typed puts in the text: a line break for Enter, itself for Tab and for
// what is printed; nothing for the control characters the edit control takes as commands
// (Backspace, Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z).
std::u16string typedText(wchar_t character)
{
    if (character == L'\r')
        return u"\r\n";
    if (character == L'\t' || (character >= L' ' && character != 0x7F))
        return std::u16string(1, static_cast<char16_t>(character));
    return {};
}

} // namespace

void Memo::attach(HWND window)
{
    m_window = window;
    setCapacity(m_capacity);
    subclass(window, this);
}

void Memo::setCapacity(const TextCapacity &capacity)
{
    m_capacity = capacity;
    if (m_window != nullptr)
        SendMessageW(m_window, EM_SETLIMITTEXT, WPARAM(capacity.units), 0);
}

std::u16string_view Memo::Text() const
{
    if (!m_textIsCurrent) {
        m_text.assign(textLength(), u'\0');
        const int copied
            = GetWindowTextW(m_window, reinterpret_cast<wchar_t *>(m_text.data()), static_cast<int>(m_text.size()) + 1);
        m_text.resize(static_cast<std::size_t>(copied));
        NulPicture::unshow(m_text.data(), m_text.data() + m_text.size());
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
    const std::u16string shown = NulPicture::shown(text);
    SetWindowTextW(m_window, wide(shown));
    textChanged();
}

void Memo::textChanged()
{
    m_textIsCurrent = false;
    m_text.clear();
    if (m_changed)
        m_changed();
}

InsertionPoint Memo::selection() const
{
    DWORD start = 0, end = 0;
    SendMessageW(m_window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return insertionPoint(Text(), std::ptrdiff_t(start), std::ptrdiff_t(end));
}

bool Memo::fits(std::u16string_view typed) const
{
    return fittingLength(typed, selection(), capacity()) == std::ptrdiff_t(typed.size());
}

void Memo::paste()
{
    std::u16string pasted = withCrLf(clipboardText(m_window));
    pasted.resize(std::size_t(fittingLength(pasted, selection(), capacity())));
    if (!pasted.empty())
        SendMessageW(m_window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide(pasted)));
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
    case WM_IME_CHAR: {
        const wchar_t character = wParam == L'\n' ? L'\r' : static_cast<wchar_t>(wParam); // Ctrl+Enter is Enter
        const std::u16string typed = typedText(character);
        if (!typed.empty() && !fits(typed)) {
            result = 0;
            return true;
        }
        if (character == wParam)
            return false;
        result = DefSubclassProc(window, message, character, lParam);
        return true;
    }
    case WM_PASTE:
        paste();
        result = 0;
        return true;
    case WM_KEYDOWN:
        if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
            paste(); // the edit control would paste without a WM_PASTE
            result = 0;
            return true;
        }
        // An edit control in a dialog closes it on Escape; this window is not to close so.
        return wParam == VK_ESCAPE;
    default:
        return false;
    }
}
