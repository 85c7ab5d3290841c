/*
 * Finds where UTF-16 text may be cut without splitting a character. isBoundary judges one index
 * from the unit before it and the code point at it. The two searches step one unit at a time until
 * isBoundary holds. longestFittingPrefix binary-searches prefix lengths with the caller's
 * predicate, then steps back to a boundary.
 */
#include "TextBoundaries.h"

#include "Unicode.h"

#include <algorithm>
#include <iterator>

namespace TextBoundaries {

namespace {

struct Range
{
    char32_t first;
    char32_t last;
};

// Marks that belong to the character before them, in code point order.
constexpr Range Extending[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},   {0x05C4, 0x05C5},
    {0x05C7, 0x05C7},   {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC},   {0x06DF, 0x06E4},
    {0x06E7, 0x06E8},   {0x06EA, 0x06ED}, {0x0900, 0x0903}, {0x093A, 0x094F}, {0x0951, 0x0957},   {0x0962, 0x0963},
    {0x0981, 0x0983},   {0x09BC, 0x09BC}, {0x09BE, 0x09C4}, {0x09C7, 0x09C8}, {0x09CB, 0x09CD},   {0x09D7, 0x09D7},
    {0x0E31, 0x0E31},   {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},   {0x200C, 0x200D},
    {0x20D0, 0x20FF},   {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F},
    {0xE0100, 0xE01EF},
};

constexpr char16_t ZeroWidthJoiner = 0x200D;

bool isExtending(char32_t code)
{
    // This finds the first range starting above code; only the range before it can hold code, so
    // Extending must stay sorted and disjoint. For 0x0301 that is the range ending at 0x036F.
    const Range *range = std::upper_bound(std::begin(Extending), std::end(Extending), code,
                                          [](char32_t value, const Range &r) { return value < r.first; });
    return range != std::begin(Extending) && code <= std::prev(range)->last;
}

} // namespace

bool isBoundary(std::u16string_view text, std::size_t index)
{
    // These indices are always boundaries, which is what ends the loops below.
    if (index == 0 || index >= text.size())
        return true;
    if (Unicode::isPairAt(text, index - 1))
        return false;
    return text[index - 1] != ZeroWidthJoiner && !isExtending(Unicode::codePointAt(text, index));
}

std::size_t boundaryAtOrBefore(std::u16string_view text, std::size_t index)
{
    index = std::min(index, text.size());
    while (!isBoundary(text, index))
        --index;
    return index;
}

std::size_t boundaryAtOrAfter(std::u16string_view text, std::size_t index)
{
    while (!isBoundary(text, index))
        ++index;
    return std::min(index, text.size());
}

std::size_t longestFittingPrefix(std::u16string_view text, const std::function<bool(std::u16string_view)> &fits)
{
    std::size_t shortest = 0, longest = text.size();
    while (shortest < longest) {
        // Rounding up makes every step move: with 3 and 4, middle is 4, where rounding down would
        // retry 3 forever.
        const std::size_t middle = shortest + (longest - shortest + 1) / 2;
        if (fits(text.substr(0, middle)))
            shortest = middle;
        else
            longest = middle - 1;
    }
    return boundaryAtOrBefore(text, shortest);
}

} // namespace TextBoundaries
