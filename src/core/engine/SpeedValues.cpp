/*
 * Derives the speed slider's numbers: the milliseconds each word stays up, the speed label's
 * caption and the position slider's tick spacing, rounding through roundHalfEven.
 */
#include "SpeedValues.h"

#include <cmath>

namespace SpeedValues {

std::int32_t roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        rounded = floor + 1.0;
    return static_cast<std::int32_t>(rounded);
}

std::int32_t delayFor(int wordsPerMinute)
{
    // At 700 words per minute, 60000 / 700 = 85.71, which rounds to 86 milliseconds.
    return roundHalfEven(60000.0 / wordsPerMinute);
}

std::u16string speedCaption(int wordsPerMinute)
{
    std::u16string caption = u"Words per minute: ";
    for (const char digit : std::to_string(wordsPerMinute))
        caption += char16_t(digit);
    return caption;
}

int positionTickInterval(int maximum)
{
    return roundHalfEven(maximum / 10.0);
}

} // namespace SpeedValues
