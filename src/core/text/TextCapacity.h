#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

// How much text the text box holds well, the way the program counts it: code units with
// a line break counting 2 (CR LF), lines (one more than the line breaks), and code units
// in one line.
struct TextCapacity
{
    static constexpr std::ptrdiff_t Unlimited = std::numeric_limits<std::ptrdiff_t>::max();

    std::ptrdiff_t units = Unlimited;
    std::ptrdiff_t lines = Unlimited;
    std::ptrdiff_t lineLength = Unlimited;
};

// The text around an insertion point, once whatever the insertion replaces is removed.
struct InsertionPoint
{
    std::ptrdiff_t units = 0;      // of the whole text
    std::ptrdiff_t lines = 1;      // of the whole text
    std::ptrdiff_t lineBefore = 0; // code units between the line's start and the insertion point
    std::ptrdiff_t lineAfter = 0;  // code units between the insertion point and the line's end
};

// The insertion point in place of the code units start..end of `text`, whose line breaks are
// CR LF; a lone CR or LF counts as a line break too.
InsertionPoint insertionPoint(std::u16string_view text, std::ptrdiff_t start, std::ptrdiff_t end);

// The length of the longest start of `text` that can go in at `at` with the whole text
// still within `capacity`. `text` has CR LF line breaks; a lone CR or LF, which the text
// box also takes for a line break, counts as one. The cut never falls inside a CR LF pair
// or a surrogate pair. 0 when nothing fits, also when the line at `at` is already longer
// than a line may be.
std::ptrdiff_t fittingLength(std::u16string_view text, const InsertionPoint &at, const TextCapacity &capacity);
