#pragma once

#include <string_view>

// What the playback loop needs from the window, and nothing more. A test drives the
// loop with a scripted host; the window supplies the real one.
class PlaybackHost
{
public:
    virtual ~PlaybackHost() = default;

    // The whole text, CR LF line breaks, UTF-16 code units. The view stays valid until
    // the next pumpEvents(), which may change the text.
    virtual std::u16string_view text() = 0;

    virtual int position() = 0;
    // Clamped to the slider's range; notifies when the value really changes.
    virtual void setPosition(int position) = 0;

    // Puts the word on the screen before returning.
    virtual void showWord(std::u16string_view word) = 0;
    virtual void wait(int milliseconds) = 0;
    // Handles every pending event, which may run any command, then returns.
    virtual void pumpEvents() = 0;
};
