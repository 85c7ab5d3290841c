/*
 * Decides the character height and lines at which a word is set in the label, measuring only
 * through the label's own textWidth and lineHeight. fit tries each setting in turn and takes the
 * first that holds: the layout's height, one smaller line, two balanced smaller lines, then a cut
 * at the least height. Fitter reads the label's room and heights once and keeps them for every
 * try. show applies the result, or the plain caption when fit gives none.
 */
#include "CaptionFit.h"

#include "TextBoundaries.h"

#include <algorithm>
#include <functional>

namespace CaptionFit {

namespace {

using Fits = std::function<bool(int height)>;

// The largest height in [least, most] that fits, 0 when none does; `fits` holds for every
// height below one that fits.
int largestHeight(int least, int most, const Fits &fits)
{
    // An empty range gives 0 too, as when the layout height is at or below the least height.
    if (most < least || !fits(least))
        return 0;
    while (least < most) {
        // The middle rounds up so that the loop moves on when least becomes middle: with least 20
        // and most 21 the middle is 21, not 20.
        const int middle = least + (most - least + 1) / 2;
        if (fits(middle))
            least = middle;
        else
            most = middle - 1;
    }
    return least;
}

class Fitter
{
public:
    Fitter(std::u16string_view caption, const LabelControl &label)
        : m_caption(caption)
        , m_label(label)
        , m_room(label.room())
        , m_layoutHeight(label.layoutCharacterHeight())
        , m_least(leastHeight(m_layoutHeight))
        , m_width(m_room.width - 2 * margin(m_layoutHeight))
    {
    }

    // The full room width, without the margin, since a caption left at the layout's height is not
    // set smaller.
    bool fitsAsLaidOut() const { return widthAt(m_caption, m_layoutHeight) <= m_room.width; }

    std::optional<FittedCaption> oneLine() const
    {
        const int height
            = largestHeight(m_least, m_layoutHeight - 1, [this](int h) { return widthAt(m_caption, h) <= m_width; });
        if (height == 0)
            return std::nullopt;
        return FittedCaption{height, {std::u16string(m_caption)}};
    }

    std::optional<FittedCaption> twoLines() const
    {
        const std::size_t split = balancedSplit();
        // A split at either end would leave one line empty, so no two-line setting is tried.
        if (split == 0 || split == m_caption.size())
            return std::nullopt;
        const std::u16string_view first = m_caption.substr(0, split), second = m_caption.substr(split);
        // Both lines must fit the width with its margins, and their two line heights stacked must
        // fit the room's height.
        const int height = largestHeight(m_least, m_layoutHeight - 1, [&](int h) {
            return std::max(widthAt(first, h), widthAt(second, h)) <= m_width
                && m_label.lineHeight(first, h) + m_label.lineHeight(second, h) <= m_room.height;
        });
        if (height == 0)
            return std::nullopt;
        return FittedCaption{height, {std::u16string(first), std::u16string(second)}};
    }

    // As much as the lines at the least height hold, the last line ending in the end mark.
    FittedCaption cut() const
    {
        FittedCaption fitted{m_least, {}};
        // Two lines only when twice the whole caption's line height at the least height fits the
        // room; otherwise one.
        const int lineCount = 2 * m_label.lineHeight(m_caption, m_least) <= m_room.height ? 2 : 1;
        std::u16string_view rest = m_caption;
        for (int line = 1; line <= lineCount && !rest.empty(); ++line) {
            const bool last = line == lineCount;
            // A rest that fits whole on the last line needs no end mark.
            if (last && widthAt(rest, m_least) <= m_width) {
                fitted.lines.emplace_back(rest);
                return fitted;
            }
            // Only the last line is measured with the end mark, since only that line can get one.
            const std::size_t length = TextBoundaries::longestFittingPrefix(rest, [&](std::u16string_view prefix) {
                std::u16string shown(prefix);
                if (last)
                    shown += EndMark;
                return widthAt(shown, m_least) <= m_width;
            });
            // Never an empty line: a character wider than the room shows cut by it.
            const std::size_t taken = std::max(length, TextBoundaries::boundaryAtOrAfter(rest, 1));
            fitted.lines.emplace_back(rest.substr(0, taken));
            rest.remove_prefix(taken);
        }
        // Text is left over, so the last line, measured with the mark, gets it.
        if (!rest.empty())
            fitted.lines.back() += EndMark;
        return fitted;
    }

private:
    int widthAt(std::u16string_view text, int height) const { return m_label.textWidth(text, height); }

    // Where the second line starts so that the wider of the two lines is as narrow as it can
    // be, at the layout's height; the first line's width grows with the split, the second's
    // shrinks.
    std::size_t balancedSplit() const
    {
        auto wider = [this](std::size_t split) {
            return std::max(widthAt(m_caption.substr(0, split), m_layoutHeight),
                            widthAt(m_caption.substr(split), m_layoutHeight));
        };
        // Finds the first split at which the first part is at least as wide as the second, both
        // measured at the layout's height.
        std::size_t low = 1, high = m_caption.size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (widthAt(m_caption.substr(0, middle), m_layoutHeight)
                >= widthAt(m_caption.substr(middle), m_layoutHeight))
                high = middle;
            else
                low = middle + 1;
        }
        // The split found may fall where no cut is allowed, so the nearest allowed cut on either
        // side is weighed; a cut at the start or the end would leave a line empty, and on a tie
        // the earlier one wins.
        const std::size_t after = TextBoundaries::boundaryAtOrAfter(m_caption, low);
        const std::size_t before = TextBoundaries::boundaryAtOrBefore(m_caption, low - 1);
        if (before == 0)
            return after;
        if (after >= m_caption.size())
            return before;
        return wider(before) <= wider(after) ? before : after;
    }

    std::u16string_view m_caption;
    const LabelControl &m_label;
    TextRoom m_room;
    int m_layoutHeight;
    int m_least;
    int m_width; // what a line set smaller may take of the room
};

} // namespace

int leastHeight(int layoutHeight)
{
    // Ceiling division: a layout height of 64 gives 64 × 20 / 48 = 26.67, so 27.
    return (layoutHeight * LeastHeight + LayoutHeight - 1) / LayoutHeight;
}

int margin(int layoutHeight)
{
    return (layoutHeight * Margin + LayoutHeight - 1) / LayoutHeight;
}

std::optional<FittedCaption> fit(std::u16string_view caption, const LabelControl &label)
{
    const Fitter fitter(caption, label);
    // An empty caption and one that fits as laid out both go to the plain setCaption.
    if (caption.empty() || fitter.fitsAsLaidOut())
        return std::nullopt;
    if (auto fitted = fitter.oneLine())
        return fitted;
    if (auto fitted = fitter.twoLines())
        return fitted;
    return fitter.cut();
}

void show(LabelControl &label, std::u16string_view caption)
{
    if (const std::optional<FittedCaption> fitted = fit(caption, label))
        label.setFittedCaption(caption, *fitted);
    else
        label.setCaption(caption);
}

} // namespace CaptionFit
