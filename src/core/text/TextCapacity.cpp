#include "TextCapacity.h"

#include "Unicode.h"

#include <algorithm>

namespace {

// The code units of the line break that starts at `i`, 0 if none starts there.
std::ptrdiff_t breakAt(std::u16string_view text, std::ptrdiff_t i)
{
    if (text[i] == u'\r')
        return i + 1 < std::ptrdiff_t(text.size()) && text[i + 1] == u'\n' ? 2 : 1;
    return text[i] == u'\n' ? 1 : 0;
}

// The code units of the line break that ends just before `i`.
std::ptrdiff_t breakBefore(std::u16string_view text, std::ptrdiff_t i)
{
    return i >= 2 && text[i - 1] == u'\n' && text[i - 2] == u'\r' ? 2 : 1;
}

std::ptrdiff_t lineStartBefore(std::u16string_view text, std::ptrdiff_t i)
{
    while (i > 0 && text[i - 1] != u'\n' && text[i - 1] != u'\r')
        --i;
    return i;
}

std::ptrdiff_t lineEndAfter(std::u16string_view text, std::ptrdiff_t i)
{
    while (i < std::ptrdiff_t(text.size()) && text[i] != u'\n' && text[i] != u'\r')
        ++i;
    return i;
}

// The line breaks of `text` that start outside start..end.
std::ptrdiff_t breaksOutside(std::u16string_view text, std::ptrdiff_t start, std::ptrdiff_t end)
{
    std::ptrdiff_t breaks = 0;
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(text.size()); ++i) {
        if (const std::ptrdiff_t lineBreak = breakAt(text, i)) {
            if (i < start || i >= end)
                ++breaks;
            i += lineBreak - 1;
        }
    }
    return breaks;
}

} // namespace

InsertionPoint insertionPoint(std::u16string_view text, std::ptrdiff_t start, std::ptrdiff_t end)
{
    const std::ptrdiff_t size = std::ptrdiff_t(text.size());
    start = std::clamp<std::ptrdiff_t>(start, 0, size);
    end = std::clamp<std::ptrdiff_t>(end, start, size);
    InsertionPoint at;
    at.units = size - (end - start);
    at.lines = 1 + breaksOutside(text, start, end);
    at.lineBefore = start - lineStartBefore(text, start);
    at.lineAfter = lineEndAfter(text, end) - end;
    return at;
}

std::ptrdiff_t fittingLength(std::u16string_view text, const InsertionPoint &at, const TextCapacity &capacity)
{
    const std::ptrdiff_t size = std::ptrdiff_t(text.size());
    const std::ptrdiff_t roomUnits = capacity.units - at.units;
    const std::ptrdiff_t roomBreaks = capacity.lines - at.lines;

    // Forward while the whole text, the line count and each line stay within bounds.
    std::ptrdiff_t units = 0;
    std::ptrdiff_t breaks = 0;
    std::ptrdiff_t lineStart = 0;        // where the last line of the insertion starts
    std::ptrdiff_t line = at.lineBefore; // code units of that line so far
    std::ptrdiff_t end = 0;
    while (end < size) {
        if (const std::ptrdiff_t lineBreak = breakAt(text, end)) {
            if (units + 2 > roomUnits || breaks + 1 > roomBreaks)
                break;
            units += 2;
            ++breaks;
            end += lineBreak;
            lineStart = end;
            line = 0;
            continue;
        }
        const std::ptrdiff_t width = Unicode::isPairAt(text, std::size_t(end)) ? 2 : 1;
        if (units + width > roomUnits || line + width > capacity.lineLength)
            break;
        units += width;
        line += width;
        end += width;
    }

    // The rest of the line at the insertion point joins the last line inserted; back off
    // until that line is short enough too.
    while (end > 0 && line + at.lineAfter > capacity.lineLength) {
        const std::ptrdiff_t excess = line + at.lineAfter - capacity.lineLength;
        if (excess <= end - lineStart) {
            end -= excess;
            if (end > 0 && Unicode::isPairAt(text, std::size_t(end - 1)))
                --end;
            break;
        }
        if (lineStart == 0)
            return 0; // the line was too long before anything went in
        end = lineStart - breakBefore(text, lineStart);
        lineStart = lineStartBefore(text, end);
        line = end - lineStart + (lineStart == 0 ? at.lineBefore : 0);
    }
    return end;
}
