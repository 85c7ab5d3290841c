#pragma once

#include "Controls.h"

// The wait between two words and the pump (MessageLoop) on Qt's event loop.
class EventLoop : public MessageLoop
{
public:
    // While an assistive tool listens, the wait answers its calls on the accessibility bus (a
    // screen reader asking for the word, a magnifier following the window); the user's input,
    // paints and timers stay queued for the pump.
    void sleepUntil(Clock::time_point time) override;
    // A quit request met here is only recorded: the main loop ends when Play has returned.
    void processMessages() override;
};
