#pragma once

#include "Controls.h"
#include "Handles.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The extent of a text on one line in the context's font, as DrawTextW draws it: the
// measure that a text painted with DrawTextW is fitted by.
SIZE singleLineExtent(HDC context, std::u16string_view text);

// Sent by a label to itself once it has put its caption on the screen outside WM_PAINT, in
// repaintNow(): what watches a label's paints watches WM_PAINT and this.
constexpr UINT LabelPainted = WM_APP + 0x100;

// The label on the system's static control. A new caption only marks the label for
// painting: the word display puts a word on the screen when it is due, in repaintNow(),
// not when it was set (the system's static control paints within SetWindowText). A fitted
// caption, which the control cannot show, is painted by the label itself.
class Label : public LabelControl
{
public:
    // Paints the whole label itself, in place of the control (a skin's look).
    using Painter = std::function<void(HWND window, HDC context)>;

    virtual ~Label() = default;

    void attach(HWND window);
    HWND handle() const { return m_window; }
    // Its client rectangle, kept from its last WM_SIZE: under Wine each question for a
    // rectangle is three trips to the window server, and a word paints the label.
    RECT clientRect() const { return m_client; }
    void setPainter(Painter painter) { m_painter = std::move(painter); }

    std::u16string Caption() const override;
    void setCaption(std::u16string_view caption) override;
    void setFittedCaption(std::u16string_view caption, const FittedCaption &fitted) override;
    void repaintNow() override;

    TextRoom room() const override;
    int layoutCharacterHeight() const override;
    int textWidth(std::u16string_view text, int characterHeight) const override
    {
        return extentOf(text, characterHeight).cx;
    }
    int lineHeight(std::u16string_view text, int characterHeight) const override
    {
        return extentOf(text, characterHeight).cy;
    }

    // What the label shows: its caption's lines, one a line, and their font.
    std::vector<std::u16string> shownLines() const;
    HFONT shownFont() const;
    // Draws them into `rect` in the context's text colour, placed as the control's style
    // places its text.
    void drawCaption(HDC context, const RECT &rect) const;

    bool onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

protected:
    // One line of the caption in the context's font: its extent, and drawn at the top of
    // `line`, placed across it as `horizontal` (DT_LEFT, DT_CENTER, DT_RIGHT) says. The
    // label's fits and paints are made of these alone.
    virtual SIZE lineExtent(HDC context, std::u16string_view text) const;
    virtual void drawLine(HDC context, std::u16string_view text, const RECT &line, UINT horizontal) const;
    // In the colours the parent gives a static control, as the control itself would paint.
    void paintAsTheControl(HDC context, const RECT &client) const;

private:
    HFONT layoutFont() const;
    bool isCaption(const wchar_t *text) const;
    SIZE extentOf(std::u16string_view text, int characterHeight) const;
    // Whether the label paints itself (a painter, or a fitted caption), or the control does.
    bool paintsItself() const;
    // The whole label, in place of the control.
    void draw(HDC context) const;
    // Drawn off the screen and put on the label's context `screen` in one piece.
    void paintOn(HDC screen);
    void invalidate();

    HWND m_window = nullptr;
    RECT m_client{};
    bool m_invalid = false; // made invalid by the label since its last paint
    Painter m_painter;
    KeptBitmap m_buffer; // where the painter paints, the label's size
    SIZE m_bufferSize{};
    std::vector<std::u16string> m_fittedLines; // empty while the caption is not fitted
    GdiHandle<HFONT> m_fittedFont;
    // Where captions are measured, like the screen: a word is measured before it is shown, and
    // under Wine the label's own context is a trip to the window server each time it is taken.
    MemoryDC m_measure;
};
