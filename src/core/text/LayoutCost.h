#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

// What a text box spends laying a text out, where that grows faster than the text: the
// system's edit control under Wine, which breaks a line into rows as wide as the box and,
// for each row, measures the whole rest of the line again (for a row with no place to
// break, a run of letters longer than the row, again and again). A line of n code units
// then costs about n² over twice the code units of a row, and a book of short lines about
// its number of lines: each line is measured on its own, and that costs more than its
// letters do.
//
// The rows are laid out here the way the control lays them out: at the last space, tab
// or ideograph that leaves the row within the box's width, or inside a run that has none,
// from the widths of the characters in the box's face. The costs are what the control
// spends, measured (bench_load_win32); a box whose layout grows with its text alone
// leaves `most` unlimited, and then nothing here is computed.
struct LayoutCost
{
    static constexpr std::int64_t Unlimited = std::numeric_limits<std::int64_t>::max();

    // The most a text may cost, in nanoseconds of processor time.
    std::int64_t most = Unlimited;

    // The box: a row's width, and each code unit's width in its face, in pixels. Code units
    // past the end of `widths` are taken as `otherWidth` wide, as wide as the face's widest
    // character.
    int rowWidth = 0;
    std::vector<std::uint8_t> widths;
    int otherWidth = 0;

    // What the control spends, in nanoseconds: on measuring a piece of a line, once a row
    // and again for each guess at where the row ends; on each code unit measured; on each
    // code unit measured for a row without a place to break; on an empty line.
    std::int64_t measure = 0;
    std::int64_t unit = 0;
    std::int64_t unbrokenUnit = 0;
    std::int64_t emptyLine = 0;

    bool bounded() const { return most != Unlimited; }

    // Of one line, without its line break.
    std::int64_t lineCost(std::u16string_view line) const;
    // Of a text with CR LF line breaks (a lone CR or LF is a line break too).
    std::int64_t textCost(std::u16string_view text) const;
};
