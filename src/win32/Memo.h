#pragma once

#include "Controls.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

// The text box on the system's multi-line edit control, whose text already has CR LF line
// breaks and counts in UTF-16 code units; it is fetched once per change and kept, and a key
// typed is put into the text kept as the control puts it in. Enter,
// Shift+Enter and Ctrl+Enter all break the line, and Tab is typed into the text. A NUL,
// which would end the control's text, stands in it as its picture (NulPicture.h).
//
// What comes in, typed, pasted or set by another program (an assistive tool's edit), goes
// in whole or not at all, by the core's rule (admit): a paste comes in with its line breaks
// written CR LF.
class Memo : public MemoControl, private Refusal
{
public:
    // As much as the Qt build's text box takes.
    static constexpr std::size_t Units = std::size_t{16} * 1024 * 1024;
    static constexpr std::size_t Lines = 400'000;
    static constexpr std::size_t LineLength = std::size_t{1} << 20;
    // Where Wine's edit control lays a text out too slowly for that (LayoutCost; measured
    // with bench_load_win32, in nanoseconds of processor time), the most a text may cost:
    // about ten seconds. A book of 4.4 MB in verses or paragraphs stays within it; a
    // megabyte on one line, or 16 Mi code units in short lines, does not.
    static constexpr std::int64_t LayoutMost = 10'000'000'000;
    static constexpr std::int64_t MeasureCost = 38'000;
    static constexpr std::int64_t UnitCost = 220;
    static constexpr std::int64_t UnbrokenUnitCost = 1'800;
    static constexpr std::int64_t EmptyLineCost = 300;

    void attach(HWND window);
    HWND handle() const { return m_window; }
    void setOnChange(std::function<void()> handler) override { m_changed = std::move(handler); }

    // The bounds, the layout's with the widths of the control's face and rows.
    TextCapacity capacity() const override;
    // Bounds other than the program's, for the suites and the benchmark.
    void setCapacity(const TextCapacity &capacity);
    // Tells of what did not fit in place of the system's beep and the error report, for the
    // suites.
    void setRefusal(Refusal *refusal) { m_refusal = refusal; }

    std::u16string_view Text() const override;
    std::size_t textLength() const override;
    void setText(std::u16string_view text) override;

    // The control changed its text for the user (its EN_CHANGE).
    void textChanged();

    bool onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

private:
    // `text` in place of start..end, and the measure of the text that makes.
    struct Edit
    {
        std::size_t start;
        std::size_t end;
        std::u16string text;
        TextMeasure made;
    };

    std::pair<std::size_t, std::size_t> selectionRange() const;
    // Whether `text` goes in in place of the selection, by the user's hand or another
    // program's; what does not is refused.
    std::optional<Edit> admitted(std::u16string_view text, Entry entry);
    std::size_t controlLength() const;
    // The clipboard's text in place of the selection, if it fits.
    void paste();
    // Another program's text in place of the selection, or of the whole text.
    bool replaceFromOutside(WPARAM canUndo, const wchar_t *text, LRESULT &result);
    bool setFromOutside(const wchar_t *text, LRESULT &result);
    Refusal &refusal();
    // The text kept, and its measure, are those of an earlier text.
    void forgetText();
    // The system's beep; the error report, once another program's message is answered.
    void beep() override;
    void report(const Failure &failure) override;

    HWND m_window = nullptr;
    std::function<void()> m_changed;
    TextCapacity m_capacity{std::ptrdiff_t(Units), std::ptrdiff_t(Lines), std::ptrdiff_t(LineLength),
                            LayoutCost{LayoutMost, 0, {}, 0, MeasureCost, UnitCost, UnbrokenUnitCost, EmptyLineCost}};
    mutable std::optional<LayoutCost> m_face; // the layout with the face's widths, until the font or size changes
    Refusal *m_refusal = nullptr;
    std::u16string m_refused; // the report that waits for the loop
    mutable std::u16string m_text;
    mutable bool m_textIsCurrent = false;
    // Of the text, once counted. A key that the control is putting in is kept until the
    // control tells of it, so that a book is neither fetched nor counted again at each key.
    mutable std::optional<TextMeasure> m_measure;
    std::optional<Edit> m_typing;
    bool m_changingText = false; // the text is the program's own, not another program's
};
