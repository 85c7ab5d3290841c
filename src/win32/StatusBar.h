#pragma once

#include "Controls.h"

#include <windows.h>

#include <functional>

// The system's status bar in simple mode: one panel showing a single text.
class StatusBar : public StatusBarControl
{
public:
    using Painter = std::function<void(HWND window, HDC context)>;

    void attach(HWND window);
    HWND handle() const { return m_window; }
    // Paints the bar itself, in place of the control (a skin's look).
    void setPainter(Painter painter) { m_painter = std::move(painter); }

    std::u16string SimpleText() const override;
    void setSimpleText(std::u16string_view text) override;

    bool onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

private:
    HWND m_window = nullptr;
    Painter m_painter;
};
