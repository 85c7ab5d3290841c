#pragma once

#include "PlaybackHost.h"

#include <cstdint>
#include <string_view>

// The state the commands share. The program keeps one for the whole process.
struct PlaybackState
{
    std::int32_t PosM = 1; // 1-based index of the next code unit to examine
    bool StopPressed = false;
    std::int32_t Delay = 0; // milliseconds each word stays on display
};

bool isWordSeparator(char16_t codeUnit);

// Play, Pause and Stop. Play runs the whole reading loop and returns when it is over;
// between two words it pumps events, and that is how Pause, Stop and another Play reach it.
class Playback
{
public:
    Playback(PlaybackState &state, PlaybackHost &host);

    void akPlayExecute();
    void akPauseExecute();
    void akStopExecute();

    bool isPlaying() const { return m_playing; }

private:
    void step();
    bool cursorInText(std::u16string_view text) const;
    void moveCursorToWordStart(std::u16string_view text);

    PlaybackState &m_state;
    PlaybackHost &m_host;
    bool m_playing = false;
};
