/*
 * Builds the one-line text a control paints: line breaks become marks, then a text too wide loses
 * its middle. shown tries the whole marked text, then head, ellipsis and file name, then head and
 * tail of about equal width; every cut goes through TextBoundaries, every width through the
 * caller's TextWidth.
 */
#include "ElidedText.h"

#include "TextBoundaries.h"

namespace ElidedText {

namespace {

bool isLineBreak(char16_t unit)
{
    // The range from LF to CR covers LF, VT, FF and CR.
    return (unit >= u'\n' && unit <= u'\r') || unit == u'\u0085' || unit == u'\u2028' || unit == u'\u2029';
}

std::u16string_view longestSuffix(std::u16string_view text, const std::function<bool(std::u16string_view)> &fits)
{
    // shortest is the longest suffix length known to fit; the start is then moved forward to an
    // allowed boundary, which may shorten the result.
    std::size_t shortest = 0, longest = text.size();
    while (shortest < longest) {
        const std::size_t middle = shortest + (longest - shortest + 1) / 2;
        if (fits(text.substr(text.size() - middle)))
            shortest = middle;
        else
            longest = middle - 1;
    }
    return text.substr(TextBoundaries::boundaryAtOrAfter(text, text.size() - shortest));
}

std::u16string joined(std::u16string_view head, std::u16string_view tail)
{
    std::u16string text;
    text.reserve(head.size() + 1 + tail.size());
    text.append(head).append(1, Ellipsis).append(tail);
    return text;
}

// The start of `text` before the ellipsis and `tail`, as much as fits.
std::u16string withHead(std::u16string_view text, std::u16string_view tail, int room, const TextWidth &width)
{
    const std::size_t head = TextBoundaries::longestFittingPrefix(
        text, [&](std::u16string_view prefix) { return width(joined(prefix, tail)) <= room; });
    return joined(text.substr(0, head), tail);
}

} // namespace

std::u16string markLineBreaks(std::u16string_view text)
{
    std::u16string marked;
    marked.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            marked += text[i];
            continue;
        }
        marked += LineBreakMark;
        // CR LF gives a single mark, not two.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return marked;
}

std::u16string shown(std::u16string_view text, int room, const TextWidth &width)
{
    std::u16string marked = markLineBreaks(text);
    if (width(marked) <= room)
        return marked;
    const std::u16string_view whole = marked;
    const std::size_t separator = whole.find_last_of(u"/\\");
    if (separator != std::u16string_view::npos) {
        // The name keeps its separator, so the ellipsis stands right before the slash.
        const std::u16string_view name = whole.substr(separator);
        // Only when the ellipsis and the whole name fit alone does the name stay whole.
        if (width(joined({}, name)) <= room)
            return withHead(whole.substr(0, separator), name, room, width);
    }
    // Half of what the ellipsis leaves goes to the tail; withHead then gives the head what
    // remains.
    const int half = (room - width(std::u16string(1, Ellipsis))) / 2;
    const std::u16string_view tail
        = longestSuffix(whole, [&](std::u16string_view suffix) { return width(suffix) <= half; });
    return withHead(whole.substr(0, whole.size() - tail.size()), tail, room, width);
}

} // namespace ElidedText
