#pragma once

#include <algorithm>
#include <functional>

// A slider that keeps the value rules of the window's track bars: a position is stored
// clamped to [minimum, maximum]; a maximum below the minimum is ignored; an allowed maximum
// pulls the position into the new range; onChange fires when, and only when, the position
// really changes; the tick interval changes nothing else.
struct FakeSlider
{
    int minimum = 1;
    int maximum = 1000;
    int position = 1;
    int tickInterval = 10;
    int notifications = 0;
    std::function<void()> onChange;

    void setPosition(int value) { store(std::clamp(value, minimum, maximum)); }

    void setMaximum(int value)
    {
        if (value < minimum)
            return;
        maximum = value;
        store(std::min(position, maximum));
    }

private:
    void store(int value)
    {
        if (value == position)
            return;
        position = value;
        ++notifications;
        if (onChange)
            onChange();
    }
};
