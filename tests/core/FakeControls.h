#pragma once

#include "Controls.h"
#include "CoreTest.h"
#include "ErrorReport.h"
#include "Failure.h"
#include "FakeSlider.h"
#include "TextDecoding.h"
#include "Unicode.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The window's controls and the toolkit's services on plain values, for MainForm's handlers.

class FakeTrackBar final : public TrackBarControl, public FakeSlider
{
public:
    FakeTrackBar(int min, int max, int startPosition, int ticks)
    {
        minimum = min;
        maximum = max;
        position = startPosition;
        tickInterval = ticks;
    }

    int Position() const override { return position; }
    void setPosition(int value) override { FakeSlider::setPosition(value); }
    int Min() const override { return minimum; }
    int Max() const override { return maximum; }
    void setMax(int value) override { setMaximum(value); }
    int Frequency() const override { return tickInterval; }
    void setFrequency(int value) override { tickInterval = value; }
    void setOnChange(std::function<void()> handler) override { onChange = std::move(handler); }
};

// Time stands still but for the waits, which move it to their end, and the pumps, which
// each cost pumpCost. A pump runs what the test queued for the word on display.
class FakeMessageLoop final : public MessageLoop
{
public:
    Clock::time_point now() override { return time; }

    void sleepUntil(Clock::time_point end) override
    {
        sleeps.push_back(end);
        time = std::max(time, end);
    }

    void processMessages() override
    {
        ++pumps;
        ++depth;
        struct Leave
        {
            int &depth;
            ~Leave() { --depth; }
        } leave{depth};
        time += pumpCost;
        if (everyPump)
            everyPump();
        const auto action = actions.find(wordOnDisplay ? wordOnDisplay() : std::u16string());
        if (action == actions.end())
            return;
        auto run = std::move(action->second);
        actions.erase(action);
        run();
    }

    void playbackStarting() override { ++starts; }
    void playbackEnded() override { ++ends; }

    // Runs once, in the first pump while the word is on display.
    void whileShowing(const std::u16string &word, std::function<void()> action) { actions[word] = std::move(action); }

    Clock::time_point time = Clock::time_point(std::chrono::seconds(1000));
    Clock::duration pumpCost{};
    std::vector<Clock::time_point> sleeps;
    int pumps = 0;
    int depth = 0; // pumps running now
    int starts = 0;
    int ends = 0;
    std::function<void()> everyPump;
    std::function<std::u16string()> wordOnDisplay;
    std::map<std::u16string, std::function<void()>> actions;
};

// A label of lWord's size in a face of simple metrics: every character advances half the
// character height, 'm', 'M', 'W', the end mark and the wide characters of East Asian
// scripts a whole one (a surrogate pair is one character); a line is 1.15 character
// heights high, rounded up.
class FakeLabel final : public LabelControl
{
public:
    struct Paint
    {
        std::u16string caption;
        std::optional<FittedCaption> fitted;
        MessageLoop::Clock::time_point at;
        int pumpDepth;
    };

    FakeLabel(FakeMessageLoop &loop, std::u16string layoutCaption)
        : caption(std::move(layoutCaption))
        , m_loop(loop)
    {
    }

    std::u16string Caption() const override { return caption; }
    void setCaption(std::u16string_view text) override
    {
        if (failure)
            throw *failure;
        caption = text;
        fitted.reset();
    }
    void setFittedCaption(std::u16string_view text, const FittedCaption &shown) override
    {
        caption = text;
        fitted = shown;
    }
    void repaintNow() override { paints.push_back({caption, fitted, m_loop.time, m_loop.depth}); }

    TextRoom room() const override { return roomSize; }
    int layoutCharacterHeight() const override { return layoutHeight; }
    int textWidth(std::u16string_view text, int characterHeight) const override
    {
        ++measures;
        int halves = 0;
        for (const char16_t unit : text) {
            if (!Unicode::isLowSurrogate(unit))
                halves += isWide(unit) ? 2 : 1;
        }
        return halves * characterHeight / 2;
    }
    int lineHeight(std::u16string_view, int characterHeight) const override { return (characterHeight * 23 + 19) / 20; }

    static bool isWide(char16_t unit)
    {
        return unit == u'm' || unit == u'M' || unit == u'W' || unit == u'\u2026' || (unit >= 0x3000 && unit < 0xA000);
    }

    std::vector<std::u16string> painted() const
    {
        std::vector<std::u16string> captions;
        captions.reserve(paints.size());
        for (const Paint &paint : paints)
            captions.push_back(paint.caption);
        return captions;
    }

    std::u16string caption;
    std::optional<FittedCaption> fitted; // nothing: as the layout sets it
    std::optional<Failure> failure;      // thrown by setCaption
    std::vector<Paint> paints;
    TextRoom roomSize{550, 59};
    int layoutHeight = 48;
    mutable int measures = 0;

private:
    FakeMessageLoop &m_loop;
};

class FakeMemo final : public MemoControl
{
public:
    // As large as the Qt build's text box: the core must cope with a text of that size.
    static constexpr std::size_t Capacity = std::size_t{16} * 1024 * 1024;
    static constexpr std::size_t LineCapacity = 400'000;
    static constexpr std::size_t LineLengthCapacity = std::size_t{1} << 20;

    TextCapacity capacity() const override
    {
        return {std::ptrdiff_t(Capacity), std::ptrdiff_t(LineCapacity), std::ptrdiff_t(LineLengthCapacity)};
    }
    std::u16string_view Text() const override { return {m_text.get(), m_length}; }
    std::size_t textLength() const override { return m_length; }

    void setText(std::u16string_view text) override
    {
        if (text == Text())
            return;
        CHECK_MESSAGE(hasCrLfBreaksOnly(text), "the text box holds CR LF line breaks only");
        // An exactly sized buffer, fresh for every text: the sanitizer sees a read past the
        // end, and a view of the text kept across a change.
        m_text.reset(new char16_t[text.size()]);
        std::copy(text.begin(), text.end(), m_text.get());
        m_length = text.size();
        ++changes;
        if (onChange)
            onChange();
    }

    static bool hasCrLfBreaksOnly(std::u16string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool crLf = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
            if (crLf)
                ++i;
            else if (text[i] == u'\r' || text[i] == u'\n')
                return false;
        }
        return true;
    }

    void setOnChange(std::function<void()> handler) override { onChange = std::move(handler); }

    int changes = 0;
    std::function<void()> onChange;

private:
    std::unique_ptr<char16_t[]> m_text = std::make_unique<char16_t[]>(0);
    std::size_t m_length = 0;
};

class FakeStatusBar final : public StatusBarControl
{
public:
    std::u16string SimpleText() const override { return text; }
    void setSimpleText(std::u16string_view newText) override
    {
        text = newText;
        ++writes;
    }

    std::u16string text;
    int writes = 0;
};

// Files by full path. A path it does not hold cannot be opened; `failure`, when set, is what
// every read throws.
class FakeTextFiles final : public TextFiles
{
public:
    struct Read
    {
        std::u16string path;
        std::size_t byteLimit;
    };

    std::string readFile(const std::u16string &path, std::size_t byteLimit) override
    {
        reads.push_back({path, byteLimit});
        if (failure)
            throw *failure;
        const auto file = files.find(path);
        if (file == files.end())
            throw TextDecoding::cannotOpenFile(path, u"No such file or directory");
        if (file->second.size() > byteLimit)
            throw TextDecoding::textTooLarge();
        return file->second;
    }

    std::map<std::u16string, std::string> files;
    std::optional<Failure> failure;
    std::vector<Read> reads;
};

// Close() asks the window to close, as its close box does: the window's close event runs.
class FakeWindow final : public WindowControl
{
public:
    void Close() override
    {
        ++closes;
        accepted.push_back(closeEvent ? closeEvent() : true);
    }

    std::function<bool()> closeEvent;
    int closes = 0;
    std::vector<bool> accepted; // what each close event answered
};

class FakeErrorReport final : public ErrorReport
{
public:
    struct Shown
    {
        std::u16string text;
        Button button;
    };

    void showError(std::u16string_view text, Button button) override
    {
        shown.push_back({std::u16string(text), button});
        if (whileShown)
            whileShown();
    }

    std::function<void()> whileShown; // what happens while the box waits for its answer

    std::vector<std::u16string> texts() const
    {
        std::vector<std::u16string> found;
        found.reserve(shown.size());
        for (const Shown &box : shown)
            found.push_back(box.text);
        return found;
    }

    std::vector<Shown> shown;
};
