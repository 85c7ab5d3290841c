#pragma once

#include "Controls.h"

#include <windows.h>

#include <functional>
#include <string>

// The text box on the system's multi-line edit control, whose text already has CR LF line
// breaks and counts in UTF-16 code units; it is fetched once per change and kept. Enter,
// Shift+Enter and Ctrl+Enter all break the line, and Tab is typed into the text. A NUL,
// which would end the control's text, stands in it as its picture (NulPicture.h).
//
// Typing and pasting stop at the capacity, as the Qt build's text box does: what does not
// fit is left out, and a paste comes in with its line breaks written CR LF.
class Memo : public MemoControl
{
public:
    // What the edit control takes in well, measured under Wine (bench_load_win32). Wine's
    // edit control lays out each line anew when the text is set, at some 35 us a line, and a
    // line wider than the box again for each row it wraps into, measuring the rest of the
    // line every time; its rich edit control is no faster at this (and slower on long
    // texts). Within these bounds the window takes any text and answers again after about
    // a second of processor time, and a key costs a few milliseconds.
    static constexpr std::size_t Units = std::size_t{512} * 1024;
    static constexpr std::size_t Lines = 20'000;
    static constexpr std::size_t LineLength = 400;

    void attach(HWND window);
    HWND handle() const { return m_window; }
    void setOnChange(std::function<void()> handler) override { m_changed = std::move(handler); }

    TextCapacity capacity() const override { return m_capacity; }
    // Bounds other than the program's, for the suites and the benchmark.
    void setCapacity(const TextCapacity &capacity);

    std::u16string_view Text() const override;
    std::size_t textLength() const override;
    void setText(std::u16string_view text) override;

    // The control changed its text for the user (its EN_CHANGE).
    void textChanged();

    bool onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

private:
    // The text around the selection, once the selection is taken out.
    InsertionPoint selection() const;
    // Whether `typed` goes in whole in place of the selection.
    bool fits(std::u16string_view typed) const;
    // The clipboard's text in place of the selection, as much of it as fits.
    void paste();

    HWND m_window = nullptr;
    std::function<void()> m_changed;
    TextCapacity m_capacity{std::ptrdiff_t(Units), std::ptrdiff_t(Lines), std::ptrdiff_t(LineLength)};
    mutable std::u16string m_text;
    mutable bool m_textIsCurrent = false;
};
