#include "LayoutCost.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the control's guess at a row's end falls short, it steps back a word a guess.
constexpr double WordLength = 6;

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Kana and the common ideographs: a line may break before and after each of them.
bool isIdeographic(char16_t unit)
{
    return (unit >= 0x3040 && unit <= 0x30FF) || (unit >= 0x3400 && unit <= 0x4DBF)
        || (unit >= 0x4E00 && unit <= 0x9FFF) || (unit >= 0xF900 && unit <= 0xFAFF);
}

// Whether a row may end before `line[at]`: after a space or a tab, or beside an ideograph.
bool breaksBefore(std::u16string_view line, std::size_t at)
{
    const char16_t before = line[at - 1];
    if (before == u' ' || before == u'\t' || before == 0x3000 || isIdeographic(before))
        return true;
    return at < line.size() && isIdeographic(line[at]);
}

} // namespace

std::int64_t LayoutCost::lineCost(std::u16string_view line) const
{
    if (line.empty())
        return emptyLine;
    const auto widthOf = [this](char16_t unit) -> std::int64_t {
        if (isLowSurrogate(unit))
            return 0; // the pair is one character, as wide as its first half says
        return unit < widths.size() ? widths[unit] : otherWidth;
    };
    const std::int64_t row = std::max(rowWidth, 1);
    const std::ptrdiff_t length = std::ptrdiff_t(line.size());
    std::int64_t linePixels = 0;
    for (const char16_t unit : line)
        linePixels += widthOf(unit);

    // A row that ends at a place to break: the control measures the rest of the line, then
    // guesses where the row ends from the rest's width, a little past the end when the rest
    // is wider than a row and a fifth, and measures each guess's row until one fits.
    const auto brokenRow = [&](std::ptrdiff_t rest, std::int64_t restPixels, std::ptrdiff_t rowLength) {
        double rows = double(restPixels) / double(row);
        if (rows > 1.2)
            rows -= 0.2;
        const double guesses = 1 + std::max(0.0, double(rest - 1) / rows - double(rowLength)) / WordLength;
        return std::llround(double(measure) * (1 + guesses)
                            + double(unit) * (double(rest) + guesses * double(rowLength)));
    };
    // A row without a place to break: the rest measured, a guess that finds no break, the
    // rest measured again and its characters' widths taken back from its end.
    const auto unbrokenRow = [&](std::ptrdiff_t rest) { return 3 * measure + unbrokenUnit * rest; };

    std::int64_t cost = 0;
    std::ptrdiff_t rowStart = 0, lastBreak = 0;
    std::int64_t pixels = 0, rowStartPixels = 0, lastBreakPixels = 0; // of the line before each place
    for (std::ptrdiff_t i = 0; i < length;) {
        const std::int64_t width = widthOf(line[std::size_t(i)]);
        if (i > rowStart && pixels + width - rowStartPixels > row) {
            const std::ptrdiff_t rest = length - rowStart;
            if (lastBreak > rowStart) {
                cost += brokenRow(rest, linePixels - rowStartPixels, lastBreak - rowStart);
                rowStart = lastBreak;
                rowStartPixels = lastBreakPixels;
            } else {
                cost += unbrokenRow(rest);
                rowStart = i;
                rowStartPixels = pixels;
            }
            continue; // the character starts the next row, or ends it
        }
        pixels += width;
        ++i;
        if (i < length && breaksBefore(line, std::size_t(i))) {
            lastBreak = i;
            lastBreakPixels = pixels;
        }
    }
    return cost + measure + unit * (length - rowStart);
}

std::int64_t LayoutCost::textCost(std::u16string_view text) const
{
    std::int64_t cost = 0;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        cost += lineCost(text.substr(lineStart, i - lineStart));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        lineStart = i + 1;
    }
    return cost + lineCost(text.substr(lineStart));
}
