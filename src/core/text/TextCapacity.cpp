/*
 * Counts text the way TextCapacity limits it. forEachLine splits at CR LF, a lone CR or a lone LF,
 * and measure totals the lines and layout cost of a whole text. insertionPoint describes what is
 * left once start..end is removed, measuring only the touched lines again. fitting walks the new
 * lines joined to that remainder and stops at the first limit passed, and admit answers a refusal
 * with a beep or a report.
 */
#include "TextCapacity.h"

#include "TextDecoding.h"

#include <algorithm>
#include <string>

namespace {

bool isBreak(char16_t unit)
{
    return unit == u'\r' || unit == u'\n';
}

// The code units of the line break that starts at `i`, 0 if none starts there.
std::ptrdiff_t breakAt(std::u16string_view text, std::ptrdiff_t i)
{
    // CR LF is one break of two units; a lone CR or LF is one unit.
    if (text[std::size_t(i)] == u'\r')
        return i + 1 < std::ptrdiff_t(text.size()) && text[std::size_t(i) + 1] == u'\n' ? 2 : 1;
    return text[std::size_t(i)] == u'\n' ? 1 : 0;
}

std::ptrdiff_t lineStartBefore(std::u16string_view text, std::ptrdiff_t i)
{
    while (i > 0 && !isBreak(text[std::size_t(i) - 1]))
        --i;
    return i;
}

std::ptrdiff_t lineEndAfter(std::u16string_view text, std::ptrdiff_t i)
{
    while (i < std::ptrdiff_t(text.size()) && !isBreak(text[std::size_t(i)]))
        ++i;
    return i;
}

// Calls `line` with each line of `text` (its code units without the line break) until it
// returns false; whether it never did.
template<typename Line>
bool forEachLine(std::u16string_view text, Line line)
{
    std::ptrdiff_t lineStart = 0;
    const std::ptrdiff_t size = std::ptrdiff_t(text.size());
    for (std::ptrdiff_t i = 0;; ++i) {
        // At the end no break is looked for, but the last line is still passed, so empty text
        // gives one empty line and a trailing break gives an empty last line.
        const std::ptrdiff_t lineBreak = i < size ? breakAt(text, i) : 0;
        if (lineBreak == 0 && i < size)
            continue;
        if (!line(text.substr(std::size_t(lineStart), std::size_t(i - lineStart)), i == size))
            return false;
        if (i == size)
            return true;
        // Together with the loop's ++i, i lands just past the break: in a CR LF b, i goes from 1
        // to 3, where b starts.
        i += lineBreak - 1;
        lineStart = i + 1;
    }
}

} // namespace

TextMeasure measure(std::u16string_view text, const TextCapacity &capacity)
{
    TextMeasure measured{0, 0};
    forEachLine(text, [&](std::u16string_view line, bool) {
        ++measured.lines;
        if (capacity.layout.bounded())
            measured.layoutCost += capacity.layout.lineCost(line);
        return true;
    });
    return measured;
}

InsertionPoint insertionPoint(std::u16string_view text, std::ptrdiff_t start, std::ptrdiff_t end,
                              const TextCapacity &capacity, const std::optional<TextMeasure> &whole)
{
    const std::ptrdiff_t size = std::ptrdiff_t(text.size());
    start = std::clamp<std::ptrdiff_t>(start, 0, size);
    end = std::clamp<std::ptrdiff_t>(end, start, size);
    const std::ptrdiff_t first = lineStartBefore(text, start);
    const std::ptrdiff_t last = lineEndAfter(text, end);
    const TextMeasure all = whole ? *whole : measure(text, capacity);
    // The lines start..end touches, and the line breaks it takes out.
    TextMeasure touched{0, 0};
    forEachLine(text.substr(std::size_t(first), std::size_t(last - first)), [&](std::u16string_view line, bool) {
        ++touched.lines;
        if (capacity.layout.bounded())
            touched.layoutCost += capacity.layout.lineCost(line);
        return true;
    });
    InsertionPoint at;
    at.units = size - (end - start);
    // The touched lines become one once start..end is gone: a range spanning two breaks touches 3
    // lines, so 2 are taken off.
    at.lines = all.lines - (touched.lines - 1);
    at.lineBefore = start - first;
    at.lineAfter = last - end;
    if (capacity.layout.bounded()) {
        // These are views into text, so text must outlive every use of this InsertionPoint.
        at.before = text.substr(std::size_t(first), std::size_t(at.lineBefore));
        at.after = text.substr(std::size_t(end), std::size_t(at.lineAfter));
        at.otherLinesCost = all.layoutCost - touched.layoutCost;
    }
    return at;
}

// The lines `text` makes at `at`: the first joins the line before the insertion point, the
// last the line after it.
std::optional<TextMeasure> fitting(std::u16string_view text, const InsertionPoint &at, const TextCapacity &capacity)
{
    const LayoutCost &layout = capacity.layout;
    // Each piece adds its units and 2 for a break before it, and the first piece has no break.
    // With at.units 10 and ab, units ends at 8 + 2 + 2 = 12.
    std::ptrdiff_t units = at.units - 2; // the first line comes without a line break
    TextMeasure made{at.lines - 1, at.otherLinesCost};
    std::u16string joined;
    const bool linesFit = forEachLine(text, [&](std::u16string_view piece, bool last) {
        // made.lines equals at.lines - 1 only before the first piece is counted.
        const bool first = made.lines == at.lines - 1;
        units += 2 + std::ptrdiff_t(piece.size());
        ++made.lines;
        const std::ptrdiff_t length
            = (first ? at.lineBefore : 0) + std::ptrdiff_t(piece.size()) + (last ? at.lineAfter : 0);
        if (length > capacity.lineLength || units > capacity.units || made.lines > capacity.lines)
            return false;
        if (layout.bounded()) {
            std::u16string_view line = piece;
            if (first || last) {
                joined.assign(first ? at.before : std::u16string_view());
                joined += piece;
                joined += last ? at.after : std::u16string_view();
                line = joined;
            }
            made.layoutCost += layout.lineCost(line);
        }
        // The cost is checked after each line, so a costly text is refused before all of it is
        // laid out.
        return made.layoutCost <= layout.most;
    });
    if (!linesFit)
        return std::nullopt;
    return made;
}

std::optional<TextMeasure> admit(std::u16string_view text, const InsertionPoint &at, const TextCapacity &capacity,
                                 Entry entry, Refusal &refusal)
{
    if (const std::optional<TextMeasure> made = fitting(text, at, capacity))
        return made;
    if (entry == Entry::Typed)
        refusal.beep();
    else
        refusal.report(TextDecoding::textTooLarge());
    return std::nullopt;
}
