#pragma once

#include "Controls.h"

// The wait between two words and the event pump between two steps, on Qt's event loop.
class EventLoop : public MessageLoop
{
public:
    void sleepUntil(Clock::time_point time) override;
    // A quit request met here is only recorded: the main loop ends when Play has returned.
    void processMessages() override;
};
