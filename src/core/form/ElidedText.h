#pragma once

#include <functional>
#include <string>
#include <string_view>

// What a one-line control shows of a text that ends in a path, "Dokument" and the file's
// path in the status bar: every line break as a visible mark, and when the text is wider
// than the control, its middle left out for an ellipsis so that the file name stays in
// view. The control's own text stays the whole text; this is only what it paints.
namespace ElidedText {

inline constexpr char16_t Ellipsis = u'\u2026';
// A pilcrow: every face of the window has one, and it reads as a line's end.
inline constexpr char16_t LineBreakMark = u'\u00B6';

// The width of a text on one line in the control's face, in its pixels.
using TextWidth = std::function<int(std::u16string_view text)>;

// Every line break (CR LF, CR, LF, VT, FF, NEL, LS, PS) as one LineBreakMark.
std::u16string markLineBreaks(std::u16string_view text);

// The text with its line breaks marked, as it fits in `room`: whole; else its start, an
// ellipsis and the file name, the part after the last / or \, whole; else, when even the
// file name is too wide, its start and its end around the ellipsis, of about equal width.
// The cuts fall where TextBoundaries allows.
std::u16string shown(std::u16string_view text, int room, const TextWidth &width);

} // namespace ElidedText
