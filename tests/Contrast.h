#pragma once

// WCAG 2's relative luminance and contrast ratio of two colours of 8-bit sRGB channels, as
// both builds' suites measure how well a text stands out from its ground. The threshold of
// the linear part is sRGB's own, 0.04045; the older 0.03928 gives the same figure for every
// 8-bit channel, as none lies between the two (10/255 is below both, 11/255 above both).

#include <algorithm>
#include <cmath>

namespace Contrast {

struct Rgb
{
    int red;
    int green;
    int blue;
};

inline double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double luminance(Rgb colour)
{
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

// From 1 (the same luminance) to 21 (black on white).
inline double ratio(Rgb a, Rgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace Contrast
