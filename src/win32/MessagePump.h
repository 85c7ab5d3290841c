#pragma once

#include "Controls.h"
#include "PreciseWait.h"

#include <windows.h>

#include <optional>

// The program's message loop, and the pump that Play runs between two words. Both move the
// focus on Tab between the main window's tab stops, so that works while a playback runs
// too.
class MessagePump : public MessageLoop
{
public:
    // The window whose controls Tab moves between.
    void setMainWindow(HWND window) { m_mainWindow = window; }

    void sleepUntil(Clock::time_point time) override { m_wait.sleepUntil(time); }
    // Whether the thread is answering a message sent by another thread or program while it
    // waits between two words.
    bool answeringInWait() const { return m_wait.answering(); }
    // A request to end the program met here is kept, and made again once the playback is
    // over: the main loop, not the pump, ends the program.
    void processMessages() override;
    // Also paints what waits to be painted (a text just pasted, the button just clicked)
    // before the first word, rather than in the first step, where it would hold the second
    // word back.
    void playbackStarting() override;
    void playbackEnded() override;

    // Until the program is asked to end; returns the exit code it was asked to end with.
    int run();

private:
    void dispatch(MSG &message) const;
    bool movedFocus(const MSG &message) const;

    PreciseWait m_wait;
    HWND m_mainWindow = nullptr;
    std::optional<int> m_quit;
};
