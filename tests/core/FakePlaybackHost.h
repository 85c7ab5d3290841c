#pragma once

#include "CoreTest.h"
#include "FakeSlider.h"
#include "Playback.h"
#include "SpeedValues.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Plays against a script instead of a window: every call is logged, and the pump runs
// whatever the test has queued for the word on display.
class FakePlaybackHost : public PlaybackHost
{
public:
    explicit FakePlaybackHost(PlaybackState &state)
        : state(state)
    {
        slider.onChange = [this] { this->state.Delay = SpeedValues::delayFor(speed); };
        state.Delay = SpeedValues::delayFor(speed);
    }

    // Sets the text the way typing does: the slider's range follows the new length.
    void setText(const std::u16string &newText)
    {
        content = newText;
        // An exactly sized copy, so that the sanitizer catches a read past the end, and a
        // fresh one, so that it catches a view kept across a change of the text.
        exact.reset(new char16_t[content.size()]);
        std::copy(content.begin(), content.end(), exact.get());
        slider.setMaximum(static_cast<int>(content.size()));
    }

    void setSpeed(int wordsPerMinute)
    {
        speed = wordsPerMinute;
        state.Delay = SpeedValues::delayFor(speed);
    }

    // Runs once, in the pump of the step that showed the word.
    void whileShowing(const std::u16string &word, std::function<void()> action)
    {
        pumpActions[word] = std::move(action);
    }

    std::u16string_view text() override { return {exact.get(), content.size()}; }
    int position() override { return slider.position; }
    void setPosition(int position) override { slider.setPosition(position); }

    void showWord(std::u16string_view word) override
    {
        depthAtShow.push_back(pumpDepth);
        current = std::u16string(word);
        shown.push_back(current);
        log.push_back(u"show " + current);
    }

    void wait(int milliseconds) override { log.push_back(u"wait " + CoreTest::number(milliseconds)); }

    void pumpEvents() override
    {
        ++pumps;
        ++pumpDepth;
        struct Leave
        {
            int &depth;
            ~Leave() { --depth; }
        } leave{pumpDepth};
        if (everyPump)
            everyPump();
        auto action = pumpActions.find(current);
        if (action == pumpActions.end())
            return;
        auto run = std::move(action->second);
        pumpActions.erase(action);
        run();
    }

    std::vector<std::u16string> waits() const
    {
        std::vector<std::u16string> found;
        std::copy_if(log.begin(), log.end(), std::back_inserter(found),
                     [](const std::u16string &entry) { return entry.starts_with(u"wait "); });
        return found;
    }

    PlaybackState &state;
    FakeSlider slider;
    std::u16string content;
    std::unique_ptr<char16_t[]> exact = std::make_unique<char16_t[]>(0);
    int speed = SpeedValues::MinimumSpeed;
    std::u16string current;
    std::vector<std::u16string> shown;
    std::vector<std::u16string> log;
    int pumps = 0;
    std::map<std::u16string, std::function<void()>> pumpActions;
    std::function<void()> everyPump;
    // How many pumps were running when each word was shown: a loop running inside another,
    // from a command that came through the pump, shows its words inside that pump.
    int pumpDepth = 0;
    std::vector<int> depthAtShow;
};
