#pragma once

#include "Controls.h"

#include <memory>

class QWidget;

// The wait between two words and the pump (MessageLoop) on Qt's event loop.
class EventLoop : public MessageLoop
{
public:
    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop &) = delete;
    EventLoop &operator=(const EventLoop &) = delete;

    // The window whose word display a playback paints.
    void setMainWindow(QWidget *window);

    // While an assistive tool listens, the wait answers its calls on the accessibility bus (a
    // screen reader asking for the word, a magnifier following the window); the user's input,
    // paints and timers stay queued for the pump.
    void sleepUntil(Clock::time_point time) override;
    // A quit request met here is only recorded: the main loop ends when Play has returned.
    // During a playback, what the pump would paint in the main window (the position slider's
    // move, a blink of the text cursor, what the user typed) is painted with the next word, a
    // few milliseconds later, so that a word goes to the screen in one piece; where a pump
    // finds that the last one's paint did not go out with a word, it paints at once.
    void processMessages() override;
    void playbackStarting() override;
    void playbackEnded() override;

private:
    class WindowPaints;
    std::unique_ptr<WindowPaints> m_windowPaints;
};
