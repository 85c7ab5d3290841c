#pragma once

#include "Failure.h"
#include "LayoutCost.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

// How much text the text box holds well, the way the program counts it: code units with
// a line break counting 2 (CR LF), lines (one more than the line breaks), code units in
// one line, and what laying the whole text out costs the box.
struct TextCapacity
{
    static constexpr std::ptrdiff_t Unlimited = std::numeric_limits<std::ptrdiff_t>::max();

    std::ptrdiff_t units = Unlimited;
    std::ptrdiff_t lines = Unlimited;
    std::ptrdiff_t lineLength = Unlimited;
    LayoutCost layout{};
};

// The text around an insertion point, once whatever the insertion replaces is removed.
struct InsertionPoint
{
    std::ptrdiff_t units = 0;      // of the whole text
    std::ptrdiff_t lines = 1;      // of the whole text
    std::ptrdiff_t lineBefore = 0; // code units between the line's start and the insertion point
    std::ptrdiff_t lineAfter = 0;  // code units between the insertion point and the line's end

    // Only where the capacity bounds the layout: the line's code units before and after the
    // insertion point, and the layout's cost of all the other lines.
    std::u16string_view before{};
    std::u16string_view after{};
    std::int64_t otherLinesCost = 0;
};

// What the program counts of a whole text besides its code units: its lines, and, where
// the capacity bounds the layout, what laying it out costs.
struct TextMeasure
{
    std::ptrdiff_t lines = 1;
    std::int64_t layoutCost = 0;
};

// `text` has CR LF line breaks; a lone CR or LF counts as a line break too.
TextMeasure measure(std::u16string_view text, const TextCapacity &capacity);

// The insertion point in place of the code units start..end of `text`, whose line breaks are
// CR LF; a lone CR or LF counts as a line break too. Where `capacity` bounds the layout,
// `before` and `after` are views into `text`. `whole`, when given, is the measure of `text`,
// which is then not counted again.
InsertionPoint insertionPoint(std::u16string_view text, std::ptrdiff_t start, std::ptrdiff_t end,
                              const TextCapacity &capacity = {}, const std::optional<TextMeasure> &whole = {});

// The measure of the text that `text` makes at `at`, if that text is within `capacity`.
// `text` has CR LF line breaks; a lone CR or LF, which the text box also takes for a line
// break, counts as one.
std::optional<TextMeasure> fitting(std::u16string_view text, const InsertionPoint &at, const TextCapacity &capacity);

inline bool fits(std::u16string_view text, const InsertionPoint &at, const TextCapacity &capacity)
{
    return fitting(text, at, capacity).has_value();
}

// Which way text comes into the text box by the user's hand.
enum class Entry {
    Typed,    // a key, or an input method's text
    Inserted, // a paste, a drop, an assistive tool's edit
};

// How a text box tells the user that what came in did not fit; each toolkit's box tells it
// with its toolkit: the system's beep, and the program's error report.
class Refusal
{
public:
    virtual void beep() = 0;
    virtual void report(const Failure &failure) = 0;

protected:
    ~Refusal() = default;
};

// The text box's one rule for what comes in by the user's hand: all of it, or none of it.
// When `text` goes in at `at`, the measure of the text it makes. Otherwise nothing: the box
// keeps what it had, and the user is told:
// a key with the beep, as at the end of any full field; a paste, a drop or an assistive
// tool's edit with TextDecoding::textTooLarge through the error report, since a large text that
// went missing would not be noticed.
std::optional<TextMeasure> admit(std::u16string_view text, const InsertionPoint &at, const TextCapacity &capacity,
                                 Entry entry, Refusal &refusal);
