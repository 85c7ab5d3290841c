/*
 * Label subclasses a static control and decides who paints its caption: the control itself, or
 * this class once a painter is set or a fitted caption of several lines is shown. Self-painting
 * draws into a kept off-screen bitmap the size of the client area and copies it to the window in
 * one piece. A fitted caption is drawn line by line in a font copied from the control's own
 * (WM_GETFONT) at another character height. m_invalid records a pending invalidation so repaintNow
 * knows whether to validate the window after it paints directly.
 */
#include "Label.h"

#include "Strings.h"
#include "Subclass.h"

#include <windowsx.h>

SIZE singleLineExtent(HDC context, std::u16string_view text)
{
    RECT rect{};
    // DT_CALCRECT only grows the empty rectangle to the text's size and draws nothing.
    DrawTextW(context, reinterpret_cast<const wchar_t *>(text.data()), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void Label::attach(HWND window)
{
    m_window = window;
    GetClientRect(window, &m_client);
    subclass(window, this);
}

std::u16string Label::Caption() const
{
    std::u16string caption(static_cast<std::size_t>(GetWindowTextLengthW(m_window)), u'\0');
    // The count passed includes room for the terminating null, e.g. "Speed" has length 5 and 6 is
    // passed; the result is cut to what was copied in case the text changed meanwhile.
    const int copied
        = GetWindowTextW(m_window, reinterpret_cast<wchar_t *>(caption.data()), static_cast<int>(caption.size()) + 1);
    caption.resize(static_cast<std::size_t>(copied));
    return caption;
}

// The speed label is set after every step to what it reads: setting a window's text is a trip
// to the window server under Wine.
void Label::setCaption(std::u16string_view caption)
{
    // While fitted lines are shown, the window text is not what is on the screen, so a matching
    // text is not enough to skip; leaving fitted mode always clears the lines and repaints.
    if (m_fittedLines.empty() && Caption() == caption)
        return;
    if (!m_fittedLines.empty()) {
        m_fittedLines.clear();
        invalidate();
    }
    const std::u16string text(caption);
    SetWindowTextW(m_window, wide(text));
}

void Label::setFittedCaption(std::u16string_view caption, const FittedCaption &fitted)
{
    if (m_fittedLines != fitted.lines) {
        m_fittedLines = fitted.lines;
        invalidate();
    }
    LOGFONTW face{};
    // The fitted font is rebuilt when there is none, it cannot be read, or its height differs; a
    // character height of 20 is stored as lfHeight -20.
    if (!m_fittedFont || !GetObjectW(m_fittedFont.get(), sizeof face, &face)
        || face.lfHeight != -fitted.characterHeight) {
        GetObjectW(layoutFont(), sizeof face, &face);
        face.lfHeight = -fitted.characterHeight;
        m_fittedFont.reset(CreateFontIndirectW(&face));
        invalidate();
    }
    const std::u16string text(caption);
    SetWindowTextW(m_window, wide(text));
}

// A label that paints itself puts the caption on the screen at once, through the window's
// context: a paint through WM_PAINT asks the window server for the update region, the caret
// and the visible region again, trips of their own under Wine in every word.
void Label::repaintNow()
{
    // When the control paints, a pending invalidation only needs UpdateWindow; otherwise
    // RedrawWindow invalidates and paints at once.
    if (!paintsItself()) {
        if (m_invalid)
            UpdateWindow(m_window);
        else
            RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return;
    }
    {
        // The block releases the window's device context before the window is validated and
        // notified.
        const WindowDC screen(m_window);
        paintOn(screen.get());
    }
    // Removes the update region the direct paint just covered, so no WM_PAINT paints it again.
    if (m_invalid)
        ValidateRect(m_window, nullptr);
    m_invalid = false;
    // Sent through the window's procedure, where onMessage answers it with 0.
    SendMessageW(m_window, LabelPainted, 0, 0);
}

void Label::invalidate()
{
    InvalidateRect(m_window, nullptr, TRUE);
    m_invalid = true;
}

TextRoom Label::room() const
{
    return {m_client.right, m_client.bottom};
}

// The fonts are made with a negative height, the character height.
int Label::layoutCharacterHeight() const
{
    LOGFONTW face{};
    GetObjectW(layoutFont(), sizeof face, &face);
    return face.lfHeight < 0 ? -face.lfHeight : face.lfHeight;
}

SIZE Label::extentOf(std::u16string_view text, int characterHeight) const
{
    GdiHandle<HFONT> other;
    HFONT font = layoutFont();
    // A font at another height is made just for this measure; `other` is declared before
    // `selected`, so the previous font is selected back before the temporary font is deleted.
    if (characterHeight != layoutCharacterHeight()) {
        LOGFONTW face{};
        GetObjectW(font, sizeof face, &face);
        face.lfHeight = -characterHeight;
        other.reset(CreateFontIndirectW(&face));
        font = other.get();
    }
    const Selected selected(m_measure.get(), font);
    return lineExtent(m_measure.get(), text);
}

SIZE Label::lineExtent(HDC context, std::u16string_view text) const
{
    return singleLineExtent(context, text);
}

void Label::drawLine(HDC context, std::u16string_view text, const RECT &line, UINT horizontal) const
{
    RECT rect = line;
    DrawTextW(context, wide(text), static_cast<int>(text.size()), &rect, horizontal | DT_SINGLELINE | DT_NOPREFIX);
}

std::vector<std::u16string> Label::shownLines() const
{
    return m_fittedLines.empty() ? std::vector<std::u16string>{Caption()} : m_fittedLines;
}

HFONT Label::shownFont() const
{
    return m_fittedLines.empty() ? layoutFont() : m_fittedFont.get();
}

void Label::drawCaption(HDC context, const RECT &rect) const
{
    const LONG_PTR style = GetWindowLongPtrW(m_window, GWL_STYLE);
    const LONG_PTR alignment = style & SS_TYPEMASK;
    // The static control's alignment style picks DrawTextW's horizontal flag; any other type draws
    // left-aligned.
    const UINT horizontal = alignment == SS_CENTER ? DT_CENTER : alignment == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    const Selected font(context, shownFont());
    const std::vector<std::u16string> lines = shownLines();
    std::vector<LONG> heights;
    heights.reserve(lines.size());
    for (const std::u16string &text : lines)
        heights.push_back(lineExtent(context, text).cy);
    LONG height = 0;
    for (const LONG line : heights)
        height += line;
    RECT line = rect;
    // SS_CENTERIMAGE centres the block of lines vertically: a client 100 high with two lines of 20
    // starts at 30.
    if (style & SS_CENTERIMAGE)
        line.top = rect.top + (rect.bottom - rect.top - height) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        line.bottom = line.top + heights[i];
        drawLine(context, lines[i], line, horizontal);
        line.top = line.bottom;
    }
}

bool Label::isCaption(const wchar_t *text) const
{
    const std::u16string caption = Caption();
    // A null text counts as the empty caption.
    return text == nullptr ? caption.empty() : caption == std::u16string_view(reinterpret_cast<const char16_t *>(text));
}

HFONT Label::layoutFont() const
{
    return reinterpret_cast<HFONT>(SendMessageW(m_window, WM_GETFONT, 0, 0));
}

bool Label::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_SETTEXT:
        // The speed label is set after every word: the same caption again paints nothing.
        if (!isCaption(reinterpret_cast<const wchar_t *>(lParam)))
            invalidate();
        // The text is stored by the default window procedure, and the message is answered here.
        result = DefWindowProcW(window, message, 0, lParam);
        return true;
    case WM_SETFONT:
        m_fittedFont.reset(); // of the old font's face
        return false;
    case WM_SIZE:
        // The low and high words are the new client width and height, which room() and the
        // off-screen buffer follow.
        m_client = {0, 0, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return false;
    case WM_ERASEBKGND:
        if (!paintsItself())
            return false;
        result = 1; // the painter fills the whole label
        return true;
    case WM_PAINT:
        // Any paint clears the pending flag, since the update region is about to be validated by
        // BeginPaint or by the control.
        m_invalid = false;
        if (!paintsItself())
            return false;
        {
            PAINTSTRUCT paint;
            const HDC context = BeginPaint(window, &paint);
            paintOn(context);
            EndPaint(window, &paint);
        }
        return true;
    case WM_PRINTCLIENT: // a grab, as a magnifier or a print takes it
        if (!paintsItself())
            return false;
        // The grab draws straight into the given context, without the off-screen buffer.
        draw(reinterpret_cast<HDC>(wParam));
        result = 0;
        return true;
    case LabelPainted:
        result = 0;
        return true;
    default:
        return false;
    }
}

bool Label::paintsItself() const
{
    return m_painter || !m_fittedLines.empty();
}

void Label::draw(HDC context) const
{
    const SavedDC fresh(context); // each paint starts from the context's defaults
    if (m_painter)
        m_painter(m_window, context);
    else
        paintAsTheControl(context, m_client);
}

// Painted off the screen and put on it in one piece, so that a word never flickers.
void Label::paintOn(HDC screen)
{
    const RECT client = m_client;
    // The buffer is remade only when the client size changes; it is made compatible with the
    // window's context, since one compatible with a fresh memory context would be monochrome.
    if (!m_buffer || m_bufferSize.cx != client.right || m_bufferSize.cy != client.bottom) {
        m_buffer.reset(GdiHandle<HBITMAP>(CreateCompatibleBitmap(screen, client.right, client.bottom)));
        m_bufferSize = {client.right, client.bottom};
    }
    const HDC memory = m_buffer.context();
    draw(memory);
    BitBlt(screen, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
}

void Label::paintAsTheControl(HDC context, const RECT &client) const
{
    SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(context, GetSysColor(COLOR_BTNFACE));
    // Asks the parent for the background brush as a static control does; the parent may also set
    // colours on the context, and without a brush the button face is used.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        GetParent(m_window), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context), reinterpret_cast<LPARAM>(m_window)));
    FillRect(context, &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
    // The background is already filled, so the text is drawn without a background of its own.
    SetBkMode(context, TRANSPARENT);
    drawCaption(context, client);
}
