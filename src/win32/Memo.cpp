#include "Memo.h"

#include "Application.h"
#include "Handles.h"
#include "NulPicture.h"
#include "Strings.h"
#include "Subclass.h"

#include <algorithm>
#include <cwchar>
#include <utility>

namespace {

// The widths of the face measured for the layout's cost: Latin, Greek and Cyrillic. Other
// characters count as wide as the face's widest.
constexpr UINT MeasuredCharacters = 0x500;

// Posted to the control itself: the report of a refusal, once the program whose edit was
// refused has its answer.
constexpr UINT ReportRefusal = WM_APP + 1;

// `text` with each line break, CR LF, a lone CR or a lone LF, written CR LF.
std::u16string withCrLf(std::u16string_view text)
{
    const bool crLfOnly = [text] {
        for (std::size_t at = text.find_first_of(u"\r\n"); at != std::u16string_view::npos;
             at = text.find_first_of(u"\r\n", at + 2)) {
            if (text[at] != u'\r' || at + 1 == text.size() || text[at + 1] != u'\n')
                return false;
        }
        return true;
    }();
    if (crLfOnly)
        return std::u16string(text);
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
            text = fromWide(units, std::size_t(std::find(units, units + room, L'\0') - units));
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

TextCapacity Memo::capacity() const
{
    TextCapacity capacity = m_capacity;
    if (!capacity.layout.bounded() || m_window == nullptr)
        return capacity;
    if (!m_face) {
        LayoutCost face = capacity.layout;
        RECT format{};
        SendMessageW(m_window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        face.rowWidth = format.right - format.left;
        const WindowDC context(m_window);
        const Selected font(context.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(m_window, WM_GETFONT, 0, 0)));
        INT widths[MeasuredCharacters] = {};
        GetCharWidth32W(context.get(), 0, MeasuredCharacters - 1, widths);
        face.widths.resize(MeasuredCharacters);
        std::transform(std::begin(widths), std::end(widths), face.widths.begin(),
                       [](INT width) { return std::uint8_t(std::clamp(width, 0, 255)); });
        TEXTMETRICW metrics{};
        GetTextMetricsW(context.get(), &metrics);
        face.otherWidth = std::max<int>(metrics.tmMaxCharWidth, metrics.tmHeight - metrics.tmInternalLeading);
        m_face = std::move(face);
    }
    capacity.layout = *m_face;
    return capacity;
}

void Memo::setCapacity(const TextCapacity &capacity)
{
    m_capacity = capacity;
    m_face.reset();
    m_measure.reset();
    // A backstop only: an edit that comes in past the bounds is refused before the control
    // sees it.
    if (m_window != nullptr)
        SendMessageW(m_window, EM_SETLIMITTEXT, WPARAM(capacity.units), 0);
}

std::u16string_view Memo::Text() const
{
    if (!m_textIsCurrent) {
        m_text.assign(controlLength(), u'\0');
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
    return m_textIsCurrent ? m_text.size() : controlLength();
}

std::size_t Memo::controlLength() const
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
    m_changingText = true;
    SetWindowTextW(m_window, wide(shown));
    m_changingText = false;
    textChanged();
}

void Memo::forgetText()
{
    m_textIsCurrent = false;
    m_text.clear();
    m_measure.reset();
}

// A key that the control put in is put into the text kept the same way, and the text then
// measures what the rule found; anything else is fetched and counted again when asked for.
void Memo::textChanged()
{
    const std::optional<Edit> typed = std::exchange(m_typing, std::nullopt);
    if (typed && m_textIsCurrent && typed->end <= m_text.size()) {
        m_text.replace(typed->start, typed->end - typed->start, typed->text);
        m_measure = typed->made;
        if (m_text.size() != controlLength())
            forgetText();
    } else {
        forgetText();
    }
    if (m_changed)
        m_changed();
}

std::pair<std::size_t, std::size_t> Memo::selectionRange() const
{
    DWORD start = 0, end = 0;
    SendMessageW(m_window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, std::max(start, end)};
}

Refusal &Memo::refusal()
{
    return m_refusal != nullptr ? *m_refusal : *this;
}

void Memo::beep()
{
    MessageBeep(MB_OK);
}

// Inside a message another program sent (an assistive tool's edit) the report waits for the
// loop, so that the program has its answer first.
void Memo::report(const Failure &failure)
{
    if (InSendMessage()) {
        m_refused = failure.message();
        PostMessageW(m_window, ReportRefusal, 0, 0);
    } else {
        Application::errorReport().reportMessage(failure.message());
    }
}

std::optional<Memo::Edit> Memo::admitted(std::u16string_view text, Entry entry)
{
    const TextCapacity bounds = capacity();
    const auto [start, end] = selectionRange();
    if (!m_measure)
        m_measure = measure(Text(), bounds);
    const InsertionPoint at = insertionPoint(Text(), std::ptrdiff_t(start), std::ptrdiff_t(end), bounds, m_measure);
    const std::optional<TextMeasure> made = admit(text, at, bounds, entry, refusal());
    if (!made)
        return std::nullopt;
    std::u16string held(text);
    NulPicture::unshow(held.data(), held.data() + held.size()); // as Text() reads it back
    return Edit{start, end, std::move(held), *made};
}

void Memo::paste()
{
    const std::u16string pasted = withCrLf(clipboardText(m_window));
    if (pasted.empty() || !admitted(pasted, Entry::Inserted))
        return;
    m_changingText = true;
    SendMessageW(m_window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide(pasted)));
    m_changingText = false;
}

bool Memo::replaceFromOutside(WPARAM canUndo, const wchar_t *text, LRESULT &result)
{
    result = 0;
    const std::u16string lines = withCrLf(fromWide(text, text == nullptr ? 0 : std::wcslen(text)));
    if (!admitted(lines, Entry::Inserted))
        return true;
    result = callControl(m_window, EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(wide(lines)));
    forgetText(); // the window hears of it from the control, perhaps only after a word's wait
    return true;
}

// A multi-line edit control tells nothing of a new text; the window hears of it as of the
// user's changes, from the control.
bool Memo::setFromOutside(const wchar_t *text, LRESULT &result)
{
    result = FALSE;
    const std::u16string lines = withCrLf(fromWide(text, text == nullptr ? 0 : std::wcslen(text)));
    const TextCapacity bounds = capacity();
    if (!admit(lines, insertionPoint(Text(), 0, std::ptrdiff_t(Text().size()), bounds), bounds, Entry::Inserted,
               refusal()))
        return true;
    result = callControl(m_window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide(lines)));
    forgetText();
    SendMessageW(GetParent(m_window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_window), EN_CHANGE),
                 reinterpret_cast<LPARAM>(m_window));
    return true;
}

bool Memo::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Tab and Enter are text here. The control is not told of the message asked about:
        // it would take itself for part of a dialog.
        result = callControl(window, message, wParam, 0) | DLGC_WANTTAB | DLGC_WANTALLKEYS;
        return true;
    case WM_CHAR:
    case WM_IME_CHAR: {
        const wchar_t character = wParam == L'\n' ? L'\r' : static_cast<wchar_t>(wParam); // Ctrl+Enter is Enter
        const std::u16string typed = typedText(character);
        if (!typed.empty()) {
            m_typing = admitted(typed, Entry::Typed);
            if (!m_typing) {
                result = 0;
                return true;
            }
        }
        result = callControl(window, message, character, lParam);
        if (m_typing) {
            // The control put nothing in, or the window hears of it only later, after a word's
            // wait: the text kept is no longer sure.
            m_typing.reset();
            forgetText();
        }
        return true;
    }
    case WM_PASTE:
        paste();
        result = 0;
        return true;
    case EM_REPLACESEL:
        return !m_changingText && replaceFromOutside(wParam, reinterpret_cast<const wchar_t *>(lParam), result);
    case WM_SETTEXT:
        return !m_changingText && setFromOutside(reinterpret_cast<const wchar_t *>(lParam), result);
    case ReportRefusal:
        Application::errorReport().reportMessage(m_refused);
        result = 0;
        return true;
    case WM_SETFONT:
    case WM_SIZE:
        m_face.reset(); // the rows are measured again, and so the text
        m_measure.reset();
        return false;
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
