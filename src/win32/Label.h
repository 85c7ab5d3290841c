#pragma once

#include "Controls.h"
#include "Handles.h"

#include <windows.h>

#include <functional>

// A static control whose caption the handlers set. A new caption only marks the label for
// painting: the word display puts a word on the screen when it is due, in repaintNow(),
// not when it was set (the system's static control paints within SetWindowText).
class Label : public LabelControl
{
public:
    // Paints the whole label itself, in place of the control (a skin's look).
    using Painter = std::function<void(HWND window, HDC context)>;

    void attach(HWND window);
    HWND handle() const { return m_window; }
    void setPainter(Painter painter) { m_painter = std::move(painter); }

    std::u16string Caption() const override;
    void setCaption(std::u16string_view caption) override;
    void repaintNow() override;

    bool onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

private:
    void paint(HWND window);

    HWND m_window = nullptr;
    Painter m_painter;
    GdiHandle<HBITMAP> m_buffer; // where the painter paints, the label's size
    SIZE m_bufferSize{};
};
