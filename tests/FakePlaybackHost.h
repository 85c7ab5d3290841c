#pragma once

#include "Playback.h"
#include "SpeedValues.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

// A slider that keeps the value rules of the window's track bars.
struct FakeTrackBar
{
    int minimum = 1;
    int maximum = 1000;
    int position = 1;
    int notifications = 0;
    std::function<void()> onChange;

    void setPosition(int value)
    {
        const int clamped = std::clamp(value, minimum, maximum);
        if (clamped == position)
            return;
        position = clamped;
        ++notifications;
        if (onChange)
            onChange();
    }

    void setMaximum(int value)
    {
        if (value < minimum)
            return;
        maximum = value;
        setPosition(position);
    }
};

// Plays against a script instead of a window: every call is logged, a wait advances a
// virtual clock, and the pump runs whatever the test has queued for the word on display.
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
        // An exactly sized copy, so that the sanitizer catches a read past the end.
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
    void whileShowing(const QString &word, std::function<void()> action) { pumpActions[word] = std::move(action); }

    std::u16string_view text() override
    {
        ++textReads;
        return {exact.get(), content.size()};
    }
    int positionMaximum() override { return slider.maximum; }
    int position() override { return slider.position; }
    void setPosition(int position) override { slider.setPosition(position); }

    void showWord(std::u16string_view word) override
    {
        const char frame = 0;
        stackAtShow.push_back(&frame);
        current = QString::fromStdU16String(std::u16string(word));
        shown << current;
        log << QStringLiteral("show %1").arg(current);
    }

    void wait(int milliseconds) override
    {
        clock += milliseconds;
        log << QStringLiteral("wait %1").arg(milliseconds);
    }

    void pumpEvents() override
    {
        ++pumps;
        if (everyPump)
            everyPump();
        auto action = pumpActions.find(current);
        if (action == pumpActions.end())
            return;
        auto run = std::move(action->second);
        pumpActions.erase(action);
        run();
    }

    QStringList waits() const { return log.filter(QStringLiteral("wait ")); }

    PlaybackState &state;
    FakeTrackBar slider;
    std::u16string content;
    std::unique_ptr<char16_t[]> exact;
    int speed = SpeedValues::MinimumSpeed;
    QString current;
    QStringList shown;
    QStringList log;
    long long clock = 0;
    int pumps = 0;
    int textReads = 0;
    std::map<QString, std::function<void()>> pumpActions;
    std::function<void()> everyPump;
    // Where on the stack each word was shown: a loop running inside another shows deeper.
    std::vector<const void *> stackAtShow;
};
