#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// Where a text shown on the screen may be cut, into lines or around a left-out middle,
// without splitting what is read as one character: not inside a surrogate pair, not before
// a combining mark, a variation selector or an emoji modifier, not on either side of a
// zero-width joiner. A close approximation of Unicode's grapheme clusters, from a short
// table of the marks of the common scripts.
namespace TextBoundaries {

// The start and the end of the text are boundaries.
bool isBoundary(std::u16string_view text, std::size_t index);

// The nearest boundary at or before `index`, at or after it.
std::size_t boundaryAtOrBefore(std::u16string_view text, std::size_t index);
std::size_t boundaryAtOrAfter(std::u16string_view text, std::size_t index);

// The length of the longest boundary-ended prefix of `text` for which `fits` holds, 0 when
// none does; `fits` must hold for every prefix shorter than one that fits.
std::size_t longestFittingPrefix(std::u16string_view text, const std::function<bool(std::u16string_view)> &fits);

} // namespace TextBoundaries
