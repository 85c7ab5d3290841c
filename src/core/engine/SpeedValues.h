#pragma once

#include <cstdint>
#include <string>

// The numbers derived from the speed slider and the text length.
namespace SpeedValues {

inline constexpr int MinimumSpeed = 200;
inline constexpr int MaximumSpeed = 1000;

// Nearest integer, exact halves to the even neighbour.
std::int32_t roundHalfEven(double value);

// Milliseconds each word stays on display at the given words per minute.
std::int32_t delayFor(int wordsPerMinute);

// "Words per minute: 480"
std::u16string speedCaption(int wordsPerMinute);

// Tick interval of the reading-position slider for its maximum.
int positionTickInterval(int maximum);

} // namespace SpeedValues
