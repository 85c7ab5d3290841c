#pragma once

#include "Controls.h"

#include <optional>
#include <string_view>

// How the word display shows a word too wide for it: smaller, in the same face, centred,
// and whole. The size is decided here, once a word, from the label's own measures, so that
// every build sets the same word the same way.
//
//   1. A word that fits on one line at the layout's height keeps it: 48 pixels in lWord.
//   2. Else one line at the largest height that fits, down to the least height: 20 of the
//      layout's 48 pixels, in proportion at other densities. A word set smaller keeps a
//      margin of 2 of the 48 pixels at either end, so that it never touches the frame.
//   3. Else two lines of about equal width at the largest height that fits both lines in
//      the label's width and height, again down to the least height.
//   4. Else two lines at the least height, as much of the word as they hold, the second
//      ending in an end mark: a word that long is a web address or a sentence of a script
//      written without spaces, and text smaller than that is no longer read at a glance.
//
// Lines are cut only where TextBoundaries allows.
namespace CaptionFit {

inline constexpr int LeastHeight = 20;
inline constexpr int Margin = 2;
inline constexpr int LayoutHeight = 48;
inline constexpr char16_t EndMark = u'\u2026';

// For a face the layout sets at `layoutHeight`: the least character height and the margin,
// in proportion, rounded up.
int leastHeight(int layoutHeight);
int margin(int layoutHeight);

// How the caption is set in the label; nothing when the layout's face holds it on one line.
std::optional<FittedCaption> fit(std::u16string_view caption, const LabelControl &label);

// Sets the caption in the label, fitted when it has to be.
void show(LabelControl &label, std::u16string_view caption);

} // namespace CaptionFit
