#include "CoreTest.h"
#include "FakePlaybackHost.h"
#include "Pacer.h"
#include "Playback.h"
#include "SpeedValues.h"

#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using Words = std::vector<std::u16string>;

TEST_SUITE("SpeedValues")
{
    TEST_CASE("delay for a speed")
    {
        struct Row
        {
            const char *name;
            int speed;
            int delay;
        };
        const Row rows[] = {
            {"200 wpm, exact", 200, 300},  {"320 wpm, half rounds to even 188", 320, 188},
            {"480 wpm, exact", 480, 125},  {"700 wpm, 85.71", 700, 86},
            {"900 wpm, 66.67", 900, 67},   {"960 wpm, half rounds to even 62", 960, 62},
            {"1000 wpm, exact", 1000, 60},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                CHECK(SpeedValues::delayFor(row.speed) == row.delay);
            }
        }
    }

    TEST_CASE("speed caption")
    {
        struct Row
        {
            const char *name;
            int speed;
            std::u16string caption;
        };
        const Row rows[] = {
            {"lowest", 200, u"Words per minute: 200"},
            {"no digit grouping", 1000, u"Words per minute: 1000"},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                CHECK(SpeedValues::speedCaption(row.speed) == row.caption);
            }
        }
    }

    TEST_CASE("tick interval of the position slider")
    {
        struct Row
        {
            const char *name;
            int length;
            int interval;
        };
        const Row rows[] = {
            {"1", 1, 0},
            {"5, half rounds to even 0", 5, 0},
            {"6", 6, 1},
            {"14", 14, 1},
            {"15, half rounds to even 2", 15, 2},
            {"25, half rounds to even 2", 25, 2},
            {"35, half rounds to even 4", 35, 4},
            {"1000", 1000, 100},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                CHECK(SpeedValues::positionTickInterval(row.length) == row.interval);
            }
        }
    }
}

TEST_SUITE("Pacer")
{
    using TimePoint = Pacer::Clock::time_point;
    const TimePoint Start = TimePoint(1000s);

    TEST_CASE("the first word is shown at once")
    {
        Pacer pacer;
        CHECK(pacer.wordDue(Start) == Start);
        CHECK(pacer.waitEnd(Start, 60ms) <= Start + 60ms);
    }

    // A step: the word is painted when due (or at once when late), waits until told, then
    // spends `work` on the slider and the pump before the next word. Once the pacer has seen
    // the steps' costs, every word lands on the beat; before that, late by no more than a step.
    TEST_CASE("words land on the beat whatever each step costs")
    {
        Pacer pacer;
        TimePoint now = Start;
        const Pacer::Duration works[] = {2ms, 5ms, 1ms, 7ms, 3ms};
        for (int word = 0; word < 100; ++word) {
            CAPTURE(word);
            const TimePoint painted = std::max(now, pacer.wordDue(now));
            const TimePoint onBeat = Start + word * 60ms;
            if (word > 5)
                CHECK(painted == onBeat);
            else
                CHECK(painted - onBeat <= 7ms);
            now = pacer.waitEnd(painted, 60ms) + works[word % 5];
        }
    }

    TEST_CASE("the wait ends early by the recent work")
    {
        Pacer pacer;
        TimePoint painted = pacer.wordDue(Start);
        TimePoint end = pacer.waitEnd(painted, 100ms);
        painted = pacer.wordDue(end + 6ms); // the step took 6 ms
        end = pacer.waitEnd(std::max(painted, Start + 100ms), 100ms);
        CHECK(end == Start + 200ms - 8ms); // 6 ms of work and 2 ms to spare
    }

    // The first step after Play often costs the most (the first paints after the click); with
    // nothing timed yet, a wait ending only just before the next word is due made it late.
    TEST_CASE("before any step was timed, the wait ends early by a quarter of the delay")
    {
        Pacer pacer;
        TimePoint end = pacer.waitEnd(pacer.wordDue(Start), 60ms);
        CHECK(end == Start + 45ms);
        CHECK(pacer.wordDue(end + 12ms) == Start + 60ms); // the first step took 12 ms: on the beat
        end = pacer.waitEnd(Start + 60ms, 60ms);
        CHECK(end == Start + 120ms - 14ms); // from now on by the work timed
    }

    // The first paint after Play may take far longer than the others (the first word's font,
    // the display's background); timed from before it, the second word came early. It counts
    // from as long before the paint's end as a word due is on the screen after, at most 2 ms
    // while no word was timed.
    TEST_CASE("the beat counts from the first word on the screen")
    {
        Pacer pacer;
        CHECK(pacer.wordDue(Start) == Start);
        const TimePoint painted = Start + 17ms;
        const TimePoint end = pacer.waitEnd(painted, 60ms);
        CHECK(end == painted - 2ms + 60ms - 15ms);
        CHECK(pacer.wordDue(end + 2ms) == painted - 2ms + 60ms);
    }

    // A word due is on the screen after the wait's wake and its paint; the first word of a run,
    // painted at once, only after its paint. Counted from the first word's paint, the second
    // word came later after it than every other word after the one before.
    TEST_CASE("the second word follows the first by Delay, as every later word follows the one before")
    {
        constexpr Pacer::Duration wake = 500us;
        constexpr Pacer::Duration paint = 1500us;
        Pacer pacer;
        auto gapsOfRun = [&](TimePoint start) {
            pacer.restart();
            std::vector<Pacer::Duration> gaps;
            TimePoint now = start;
            TimePoint previous;
            for (int word = 0; word < 6; ++word) {
                const TimePoint due = pacer.wordDue(now);
                const TimePoint onScreen = (due > now ? due + wake : now) + paint;
                if (word > 0)
                    gaps.push_back(onScreen - previous);
                previous = onScreen;
                now = pacer.waitEnd(onScreen, 60ms) + 1ms; // the slider and the pump
            }
            return gaps;
        };

        const std::vector<Pacer::Duration> first = gapsOfRun(Start);
        // Nothing timed yet: the first paint stands for a word's wake and paint, short by the wake.
        CHECK(first.front() == 60ms + wake);
        for (std::size_t gap = 1; gap < first.size(); ++gap)
            CHECK(first[gap] == 60ms);
        for (const Pacer::Duration gap : gapsOfRun(Start + 10s))
            CHECK(gap == 60ms);
    }

    TEST_CASE("the lead never exceeds a quarter of the delay")
    {
        Pacer pacer;
        TimePoint end = pacer.waitEnd(pacer.wordDue(Start), 60ms);
        pacer.wordDue(end + 40ms); // one slow step, still on the beat
        CHECK(pacer.waitEnd(Start + 60ms, 60ms) == Start + 120ms - 15ms);
    }

    TEST_CASE("falling behind starts the beat afresh")
    {
        Pacer pacer;
        const TimePoint end = pacer.waitEnd(pacer.wordDue(Start), 60ms);
        // A dialog kept the loop 5 s: the next word is shown at once and gets its full time.
        const TimePoint late = end + 5s;
        CHECK(pacer.wordDue(late) == late);
        CHECK(pacer.waitEnd(late, 60ms) >= late + 45ms);
    }

    TEST_CASE("restart begins a new beat")
    {
        Pacer pacer;
        pacer.waitEnd(pacer.wordDue(Start), 300ms);
        pacer.restart();
        CHECK(pacer.wordDue(Start + 10ms) == Start + 10ms);
    }

    TEST_CASE("a speed change moves the next word")
    {
        Pacer pacer;
        TimePoint end = pacer.waitEnd(pacer.wordDue(Start), 300ms);
        CHECK(pacer.wordDue(end) == Start + 300ms);
        end = pacer.waitEnd(Start + 300ms, 60ms);
        CHECK(pacer.wordDue(end) == Start + 360ms);
    }
}

namespace {

// alpha, two spaces, beta, CR LF, gamma, CR LF: 20 code units.
const std::u16string TwentyUnits = u"alpha  beta\r\ngamma\r\n";

struct PlaybackFixture
{
    PlaybackState state;
    FakePlaybackHost host{state};
    Playback playback{state, host};
};

} // namespace

TEST_SUITE("Playback")
{
    TEST_CASE_FIXTURE(PlaybackFixture, "plays each word for its delay")
    {
        host.setText(TwentyUnits);
        playback.akPlayExecute();

        CHECK(host.log == Words{u"show alpha", u"wait 300", u"show beta", u"wait 300", u"show gamma", u"wait 300"});
        CHECK(host.slider.position == 20);
        CHECK(host.current == u"gamma"); // the display keeps the last word
        // One step a word and one a separator, each ending in a pump: 3 words, 6 separators.
        CHECK(host.pumps == 9);
        CHECK_FALSE(playback.isPlaying());
    }

    TEST_CASE_FIXTURE(PlaybackFixture, "words")
    {
        struct Row
        {
            const char *name;
            std::u16string text;
            int start;
            Words shown;
            int endPosition;
        };
        const Row rows[] = {
            {"punctuation stays with its word", u"Hello, world. Bye!", 1, {u"Hello,", u"world.", u"Bye!"}, 18},
            {"separators only show nothing", u" \r\n\t\b  ", 1, {}, 7},
            {"last word shown whole without a closing separator", u"alpha beta", 1, {u"alpha", u"beta"}, 10},
            {"tab separates words", u"one\ttwo", 1, {u"one", u"two"}, 7},
            {"backspace separates words", u"one\btwo", 1, {u"one", u"two"}, 7},
            {"start on a separator", u"alpha beta", 6, {u"beta"}, 10},
            {"start inside a word shows it whole", u"alpha beta gamma", 9, {u"beta", u"gamma"}, 16},
            {"start on the last letter after a full run", u"alpha beta", 10, {u"beta"}, 10},
            {"start on the first letter", u"alpha beta", 7, {u"beta"}, 10},
            {"start on the closing line break", u"alpha\r\n", 7, {}, 7},
            {"single letter", u"a", 1, {u"a"}, 1},
            {"non-ASCII words", u"Zażółć gęślą jaźń", 1, {u"Zażółć", u"gęślą", u"jaźń"}, 17},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                host.setText(row.text);
                host.slider.setPosition(row.start);
                playback.akPlayExecute();

                CHECK(host.shown == row.shown);
                CHECK(host.waits().size() == row.shown.size());
                CHECK(host.slider.position == row.endPosition);
            }
        }
    }

    TEST_CASE_FIXTURE(PlaybackFixture, "pause keeps the word for its full time")
    {
        host.setText(TwentyUnits);
        host.whileShowing(u"beta", [this] { playback.akPauseExecute(); });
        playback.akPlayExecute();

        CHECK(host.log == Words{u"show alpha", u"wait 300", u"show beta", u"wait 300"});
        CHECK(host.slider.position == 12); // the carriage return after beta
        CHECK(host.current == u"beta");

        playback.akPlayExecute();
        CHECK(host.shown == Words{u"alpha", u"beta", u"gamma"});
    }

    TEST_CASE_FIXTURE(PlaybackFixture, "stop sends the position back to the start")
    {
        host.setText(TwentyUnits);
        host.whileShowing(u"beta", [this] { playback.akStopExecute(); });
        playback.akPlayExecute();

        CHECK(host.log == Words{u"show alpha", u"wait 300", u"show beta", u"wait 300"});
        CHECK(host.slider.position == 1);
        CHECK(host.current == u"beta");

        playback.akPlayExecute();
        CHECK(host.shown == Words{u"alpha", u"beta", u"alpha", u"beta", u"gamma"});
    }

    TEST_CASE_FIXTURE(PlaybackFixture, "a speed change applies from the next word")
    {
        host.setText(TwentyUnits);
        host.whileShowing(u"alpha", [this] { host.setSpeed(1000); });
        playback.akPlayExecute();

        CHECK(host.waits() == Words{u"wait 300", u"wait 60", u"wait 60"});
    }

    TEST_CASE_FIXTURE(PlaybackFixture, "Play during playback continues from the slider")
    {
        host.setText(TwentyUnits);
        // The user drags the slider to gamma and presses Play while alpha is shown.
        bool playingWhenPressed = false;
        host.whileShowing(u"alpha", [this, &playingWhenPressed] {
            host.slider.setPosition(14);
            playingWhenPressed = playback.isPlaying();
            playback.akPlayExecute();
        });
        playback.akPlayExecute();

        CHECK(playingWhenPressed);
        CHECK(host.shown == Words{u"alpha", u"gamma"});
        CHECK(host.slider.position == 20);
        CHECK_FALSE(playback.isPlaying());
        CHECK(host.depthAtShow == std::vector<int>{0, 0});
    }

    TEST_CASE_FIXTURE(PlaybackFixture, "thousands of Plays during playback run one loop")
    {
        std::u16string text;
        Words words;
        for (int i = 1; i <= 3000; ++i) {
            // Appended, not u"w" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
            words.push_back(u"w");
            words.back() += CoreTest::number(i);
            text += words.back() + u' ';
        }
        host.setText(text);
        // Play is pressed again in every pump, and Pause while the 2500th word is shown.
        int plays = 0;
        host.everyPump = [&] {
            if (host.current == u"w2500") {
                playback.akPauseExecute();
                return;
            }
            ++plays;
            playback.akPlayExecute();
        };
        playback.akPlayExecute();

        CHECK(plays > 4000);
        CHECK(host.shown == Words(words.begin(), words.begin() + 2500));
        CHECK_FALSE(playback.isPlaying());
        CHECK(std::all_of(host.depthAtShow.begin(), host.depthAtShow.end(), [](int depth) { return depth == 0; }));
    }

    TEST_CASE_FIXTURE(PlaybackFixture, "text changed during playback")
    {
        struct Row
        {
            const char *name;
            std::u16string newText;
            Words shown;
            int endPosition;
        };
        // Replaced while alpha is shown, with the cursor at 6, the space after it.
        const Row rows[] = {
            {"same index of a new text", u"alpha omega", {u"alpha", u"omega"}, 11},
            {"shortened before the cursor", u"xy", {u"alpha"}, 2},
            {"shortened to end at the cursor", u"alpha ", {u"alpha"}, 6},
            {"emptied", u"", {u"alpha"}, 6},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                host.setText(u"alpha beta gamma");
                host.whileShowing(u"alpha", [&] { host.setText(row.newText); });
                playback.akPlayExecute();

                CHECK(host.shown == row.shown);
                CHECK(host.slider.position == row.endPosition);
            }
        }
    }

    TEST_CASE_FIXTURE(PlaybackFixture, "never reads past the text whatever the slider says")
    {
        // The layout range 1..1000 with an empty text box, the slider left far past the text.
        host.setText(u"");
        host.slider.setPosition(500);
        playback.akPlayExecute();
        CHECK(host.shown.empty());
        CHECK(host.slider.position == 500);

        // A maximum kept after the text was emptied, and a short text under a long range.
        host.setText(u"alpha beta");
        host.slider.setPosition(10);
        host.setText(u"");
        CHECK(host.slider.maximum == 10);
        playback.akPlayExecute();
        CHECK(host.shown.empty());
    }
}
