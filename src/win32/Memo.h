#pragma once

#include "Controls.h"

#include <windows.h>

#include <functional>
#include <string>

// The system's multi-line edit control as the text box. Its text already has CR LF line
// breaks and counts in UTF-16 code units; it is fetched once per change and kept. Enter,
// Shift+Enter and Ctrl+Enter all break the line, and Tab is typed into the text.
class Memo : public MemoControl
{
public:
    void attach(HWND window, std::function<void()> changed);
    HWND handle() const { return m_window; }

    // The system's edit control counts only code units; it takes lines of any number and
    // length.
    TextCapacity capacity() const override
    {
        return {std::ptrdiff_t(Capacity), TextCapacity::Unlimited, TextCapacity::Unlimited};
    }

    std::u16string_view Text() const override;
    std::size_t textLength() const override;
    void setText(std::u16string_view text) override;

    // The control changed its text for the user (its EN_CHANGE).
    void textChanged();

    bool onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

private:
    HWND m_window = nullptr;
    std::function<void()> m_changed;
    mutable std::u16string m_text;
    mutable bool m_textIsCurrent = false;
};
