#include "Playback.h"

bool isWordSeparator(char16_t codeUnit)
{
    constexpr std::uint64_t separators
        = (1ull << u'\b') | (1ull << u'\t') | (1ull << u'\n') | (1ull << u'\r') | (1ull << u' ');
    return codeUnit <= u' ' && ((separators >> codeUnit) & 1u) != 0;
}

Playback::Playback(PlaybackState &state, PlaybackHost &host)
    : m_state(state)
    , m_host(host)
{
}

// A Play that arrives while a playback runs (its click comes through the pump) only moves
// the shared cursor to the slider and clears the stop request: the running loop plays on
// from there. Running a second loop inside the first would grow the stack with every click.
void Playback::akPlayExecute()
{
    m_state.PosM = m_host.position();
    m_state.StopPressed = false;
    moveCursorToWordStart(m_host.text());
    if (m_playing)
        return;

    m_playing = true;
    struct PlayingGuard
    {
        bool &playing;
        ~PlayingGuard() { playing = false; }
    } guard{m_playing};
    while (!m_state.StopPressed && cursorInText(m_host.text()))
        step();
}

void Playback::akPauseExecute()
{
    m_state.StopPressed = true;
}

void Playback::akStopExecute()
{
    m_state.StopPressed = true;
    m_host.setPosition(0); // the slider clamps this to its first position
}

// One word, or one separator, per step. The text is fetched afresh because the pump at
// the end of the previous step may have replaced it; the end bound is always the text's
// own length, never the slider's maximum, which can lag behind the text.
void Playback::step()
{
    const std::u16string_view text = m_host.text();
    const auto start = static_cast<std::size_t>(m_state.PosM - 1);
    while (cursorInText(text) && !isWordSeparator(text[m_state.PosM - 1]))
        ++m_state.PosM;
    const std::u16string_view word = text.substr(start, static_cast<std::size_t>(m_state.PosM - 1) - start);

    if (!word.empty()) {
        m_host.showWord(word);
        m_host.wait(m_state.Delay);
    } else {
        ++m_state.PosM;
    }

    m_host.setPosition(m_state.PosM);
    m_host.pumpEvents();
}

bool Playback::cursorInText(std::u16string_view text) const
{
    return m_state.PosM >= 1 && static_cast<std::size_t>(m_state.PosM) <= text.size();
}

// A start inside a word (the slider left on a word's last letter, or dragged into one)
// goes back to that word's first letter, so no fragment of a word is ever shown.
void Playback::moveCursorToWordStart(std::u16string_view text)
{
    auto wordAt = [&](std::int32_t index) {
        return index >= 1 && static_cast<std::size_t>(index) <= text.size() && !isWordSeparator(text[index - 1]);
    };
    if (!wordAt(m_state.PosM))
        return;
    while (wordAt(m_state.PosM - 1))
        --m_state.PosM;
}
