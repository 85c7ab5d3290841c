#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// How a NUL (U+0000) of the text is shown: as the control picture U+2400 SYMBOL FOR NULL,
// one code unit for one, so that lengths and positions stay those of the text. A NUL itself
// cannot be shown: the system's edit control ends its text at the first one, and fonts have
// no picture for it. The text boxes and the word display hold the picture; the text box
// gives the program its text back with the NUL, so a picture typed or pasted reads as one.
namespace NulPicture {

inline constexpr char16_t Picture = u'\u2400';

inline std::u16string shown(std::u16string_view text)
{
    std::u16string out(text);
    std::replace(out.begin(), out.end(), u'\0', Picture);
    return out;
}

template<typename Unit>
void show(Unit *begin, Unit *end)
{
    std::replace(begin, end, Unit(0), Unit(Picture));
}

template<typename Unit>
void unshow(Unit *begin, Unit *end)
{
    std::replace(begin, end, Unit(Picture), Unit(0));
}

} // namespace NulPicture
