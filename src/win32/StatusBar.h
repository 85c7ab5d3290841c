#pragma once

#include "Controls.h"

#include <windows.h>

#include <functional>
#include <string>

// The status bar on the system's control in simple mode. The control
// holds the whole text for assistive tools; the bar paints it on one line with its line
// breaks marked and, when it is too wide, its middle left out (ElidedText), and then a
// tooltip shows it whole.
class StatusBar : public StatusBarControl
{
public:
    using Painter = std::function<void(HWND window, HDC context)>;

    void attach(HWND window);
    HWND handle() const { return m_window; }
    // Paints the bar itself, in place of the system's look (a skin's look).
    void setPainter(Painter painter) { m_painter = std::move(painter); }
    // The room between the text and the bar's ends, at the window's dots per inch.
    void setTextMargin(int pixels);

    std::u16string SimpleText() const override { return m_text; }
    void setSimpleText(std::u16string_view text) override;

    const std::u16string &shownText() const { return m_shown; }
    RECT textRect() const;
    HWND tooltip() const { return m_tooltip; }
    // Draws the shown text into the bar's text rectangle in the context's text colour.
    void drawText(HDC context) const;

    bool onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

private:
    void showText();
    void paintAsTheControl(HDC context) const;

    HWND m_window = nullptr;
    HWND m_tooltip = nullptr; // owned by the window, destroyed with it
    Painter m_painter;
    int m_margin = 0;
    std::u16string m_text;
    std::u16string m_shown;
    std::u16string m_tip; // the text the tooltip shows, empty while the bar shows it all
};
