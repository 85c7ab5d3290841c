/*
 * Tests MainForm by binding it to fake controls and services in a Window fixture, driving it
 * through control changes, command handlers and lifecycle calls, then checking what the fakes
 * recorded. The suites cover how notifications and buttons are wired, the Delay and slider range
 * derived from speed and text, the settings restored by FormCreate and written on closing, ending
 * or committing, file loading with its decoding and capacity limits, and word playback paced by
 * the fake loop's clock. Tests run start() first, unless they look at a handler or FormCreate on
 * its own. FastWindow adds a speed of 1000, so each word lasts 60 ms.
 */
#include "CoreTest.h"
#include "ErrorReport.h"
#include "Failure.h"
#include "FakeControls.h"
#include "MainForm.h"
#include "MemorySettingsKey.h"
#include "ScriptedChooser.h"
#include "TextDecoding.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using Texts = std::vector<std::u16string>;
using Button = ErrorReport::Button;

namespace {

// `count` lines of `width` letters, each ending in a bare LF: width + 2 code units a line.
std::string linesOf(std::size_t width, std::size_t count)
{
    // One line is built once and then appended count times; reserve sizes the result exactly, so
    // the loop never reallocates even for the capacity-sized texts below.
    std::string line(width, 'x');
    line += '\n';
    std::string text;
    text.reserve(line.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += line;
    return text;
}

// A final MainForm with nothing added, used as the fixture's form and as the second form in the
// bind test.
class Form final : public MainForm
{
};

// The main window on fake controls with their layout values, bound to the form as each
// build's window binds its own, so that their notifications run the form's wiring; the
// close box runs closeRequested, as each build's close event does.
struct Window
{
    // Binding happens at construction, before start(), so tests that change a control without
    // showing the window still run the form's handlers.
    Window()
    {
        form.bind(controls(), services());
        // The close box's answer is closeRequested's return value: true lets the window close
        // itself, and false keeps it open while the form closes it later through FakeWindow.
        window.closeEvent = [this] { return form.closeRequested(); };
        // whileShowing and everyPump compare against this caption to decide when to run a test's
        // action during playback.
        loop.wordOnDisplay = [this] { return lWord.caption; };
    }

    // Created, then shown.
    void start()
    {
        // FormCreate restores the stored speed and position, and FormShow then derives Delay and
        // the speed label from them, so a restored speed is only shown after both calls.
        form.FormCreate();
        form.FormShow();
    }

    // Delay is 0 until FormShow or a speed change computes it; the tests show it as 60000 divided
    // by the speed, so 200 gives 300 and 1000 gives 60.
    int delay() const { return form.playbackState().Delay; }

    // The braces follow the aggregate's member order; the bind test nulls each member in turn to
    // check that a missing one is refused.
    MainForm::Controls controls() { return {&tbM, &tbSpeed, &lWord, &lWPM, &m1, &sb1, &od1}; }
    MainForm::Services services() { return {files, ansi, registry, errors, loop, window}; }

    FakeTextFiles files;
    TextDecoding::Windows1252 ansi;
    MemorySettingsKey registry;
    FakeErrorReport errors;
    FakeMessageLoop loop;
    FakeWindow window;
    // The tests expect tbM to begin at position 1 with maximum 1000 and frequency 10, and tbSpeed
    // to begin at 200 with maximum 1000, minimum 200 and frequency 50.
    FakeTrackBar tbM{1, 1000, 1, 10};
    FakeTrackBar tbSpeed{200, 1000, 200, 50};
    FakeLabel lWord{loop, u""};
    FakeLabel lWPM{loop, u"Words per minute"};
    FakeMemo m1;
    FakeStatusBar sb1;
    // answer is the chooser's scripted result: a path to open, or nullopt for a cancelled dialog.
    ScriptedChooser od1;
    // Declared last, so the form is constructed after every control and service it binds and
    // destroyed before any of them.
    Form form;
};

// alpha, two spaces, beta, CR LF, gamma, CR LF: 20 code units.
const std::u16string TwentyUnits = u"alpha  beta\r\ngamma\r\n";

// Started, at 1000 words per minute.
struct FastWindow : Window
{
    FastWindow()
    {
        start();
        // At 1000 words per minute Delay is 60000 / 1000 = 60 ms, which the playback tests use for
        // their timings.
        tbSpeed.setPosition(1000);
    }
};

long long msBetween(MessageLoop::Clock::time_point from, MessageLoop::Clock::time_point to)
{
    // Used for gaps between paint times and the loop clock, so a test can compare elapsed time
    // with Delay in whole milliseconds.
    return CoreTest::milliseconds(to - from);
}

} // namespace

TEST_SUITE("MainForm: wiring")
{
    // Each row sets one control before start(), so any Max, Delay or caption change comes only
    // from that control's handler; the rows also show that tbM's position change runs the speed
    // handler.
    TEST_CASE_FIXTURE(Window, "each control's change runs its handler")
    {
        // Before the window is shown, so that only the change itself can have set them.
        struct Row
        {
            const char *name;
            std::function<void(Window &)> change;
            int max; // tbM's maximum after it: m1Change sets it
            int delay;
            std::u16string caption; // tbSpeedChange sets Delay and the speed label
        };
        // m1 "abc" gives maximum 3 and leaves Delay at 0; speed 600 gives 60000 / 600 = 100; tbM
        // at 5 recomputes from the layout speed 200 and gives 300.
        const Row rows[] = {
            {"m1 runs m1Change", [](Window &w) { w.m1.setText(u"abc"); }, 3, 0, u"Words per minute"},
            {"tbSpeed runs tbSpeedChange", [](Window &w) { w.tbSpeed.setPosition(600); }, 1000, 100,
             u"Words per minute: 600"},
            {"tbM runs tbSpeedChange", [](Window &w) { w.tbM.setPosition(5); }, 1000, 300, u"Words per minute: 200"},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                row.change(*this);
                CHECK(tbM.Max() == row.max);
                CHECK(delay() == row.delay);
                CHECK(lWPM.caption == row.caption);
            }
        }
    }

    TEST_CASE_FIXTURE(Window, "a handler's failure in a change is reported, and the change goes on")
    {
        start();
        // Setting the speed label's caption is made to throw, so the failure comes after Delay has
        // been set but inside the change notification.
        lWPM.failure = Failure(u"Cannot show the speed");
        // The failure must not leave the notification: it is caught and reported, and the slider
        // keeps its new position.
        CHECK_NOTHROW(tbSpeed.setPosition(600));
        CHECK(tbSpeed.Position() == 600);
        CHECK(delay() == 100); // set before the failure, and kept
        CHECK(errors.texts() == Texts{u"Cannot show the speed."});
    }

    // The command is looked up by name and run through execute, as a button would run it; the
    // missing file's failure is reported instead of thrown, and the status bar is not written.
    TEST_CASE_FIXTURE(Window, "a command executed as its button does reports its failure")
    {
        start();
        od1.answer = u"/missing.txt";
        CHECK_NOTHROW(form.execute(commandNamed(u"akOpen")));
        CHECK(errors.texts() == Texts{u"Cannot open file \"/missing.txt\". No such file or directory."});
        CHECK(sb1.writes == 0);
    }

    TEST_CASE("the buttons, left to right, execute Open, Stop, Play and Pause")
    {
        const std::u16string_view buttons[] = {u"btnOpen", u"btnStop", u"SpeedButton1", u"SpeedButton2"};
        const std::u16string_view commands[] = {u"akOpen", u"akStop", u"akPlay", u"akPause"};
        // The table must have exactly four entries, so a button added or removed fails here before
        // the element checks.
        REQUIRE(std::size(ButtonTable) == std::size(buttons));
        for (std::size_t i = 0; i < std::size(buttons); ++i) {
            CAPTURE(i);
            CHECK(ButtonTable[i].button == buttons[i]);
            CHECK(ButtonTable[i].command->name == commands[i]);
        }
    }

    TEST_CASE("commandNamed finds each command by its name, and no other")
    {
        for (const CommandEntry &command : CommandTable)
            CHECK(&commandNamed(command.name) == &command);
        // An unknown name throws invalid_argument instead of returning some default command.
        CHECK_THROWS_AS(commandNamed(u"akRewind"), std::invalid_argument);
    }

    // Each row leaves out one control and binds a second form; the refusal must name that control
    // and leave the first form's wiring in place.
    TEST_CASE_FIXTURE(Window, "the controls are bound all together, every one of them, once")
    {
        struct Row
        {
            const char *name;
            void (*leaveOut)(MainForm::Controls &);
        };
        const Row rows[] = {
            {"tbM", [](MainForm::Controls &c) { c.tbM = nullptr; }},
            {"tbSpeed", [](MainForm::Controls &c) { c.tbSpeed = nullptr; }},
            {"lWord", [](MainForm::Controls &c) { c.lWord = nullptr; }},
            {"lWPM", [](MainForm::Controls &c) { c.lWPM = nullptr; }},
            {"m1", [](MainForm::Controls &c) { c.m1 = nullptr; }},
            {"sb1", [](MainForm::Controls &c) { c.sb1 = nullptr; }},
            {"od1", [](MainForm::Controls &c) { c.od1 = nullptr; }},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                // A second form on the same controls: a refused bind leaves them to the first.
                Form other;
                MainForm::Controls given = controls();
                row.leaveOut(given);
                CHECK_THROWS_WITH_AS(other.bind(given, services()),
                                     (std::string("The window's control ") + row.name + " is missing").c_str(),
                                     std::logic_error);
                // After the refused bind, an m1 change still reaches the fixture's form, whose
                // handler sets tbM's maximum to the length 3.
                m1.setText(u"abc");
                CHECK(tbM.Max() == 3);
            }
        }
        SUBCASE("a second bind")
        {
            // The fixture already bound this form in its constructor, so a second bind with
            // complete controls is refused.
            CHECK_THROWS_WITH_AS(form.bind(controls(), services()), "The window's controls are bound already",
                                 std::logic_error);
        }
    }
}

TEST_SUITE("MainForm: speed and position values")
{
    TEST_CASE_FIXTURE(Window, "FormShow computes Delay and the speed label")
    {
        // Before FormShow nothing has computed Delay, so it still holds 0; after start() the
        // layout speed 200 gives 300.
        CHECK(delay() == 0);
        start();
        CHECK(delay() == 300);
        CHECK(lWPM.caption == u"Words per minute: 200");
    }

    TEST_CASE_FIXTURE(Window, "a speed change sets Delay and the speed label")
    {
        struct Row
        {
            const char *name;
            int speed;
            int delay;
            std::u16string caption;
        };
        // 60000 / 960 = 62.5 rounds to the even 62 and 60000 / 320 = 187.5 to the even 188; 1200
        // is clamped by the track bar to 1000, giving 60, and 50 stays at the minimum 200, giving
        // 300.
        const Row rows[] = {
            {"960, half rounds to even", 960, 62, u"Words per minute: 960"},
            {"320, half rounds to even", 320, 188, u"Words per minute: 320"},
            {"above the range clamps to 1000", 1200, 60, u"Words per minute: 1000"},
            {"below the range stays at 200", 50, 300, u"Words per minute: 200"},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                start();
                tbSpeed.setPosition(row.speed);
                CHECK(delay() == row.delay);
                CHECK(lWPM.caption == row.caption);
            }
        }
    }

    // A one-character text makes the range 1..1; the frequency is a tenth of the maximum rounded,
    // so 1 gives 0, and setting the position to 1 raises no notification because it was already 1.
    TEST_CASE_FIXTURE(Window, "the first character sets the range to 1..1")
    {
        start();
        m1.setText(u"a");
        CHECK(tbM.Min() == 1);
        CHECK(tbM.Max() == 1);
        CHECK(tbM.Position() == 1);
        CHECK(tbM.Frequency() == 0);
        CHECK(tbM.notifications == 0);

        m1.setText(u"a\r\n");
        // "a" plus CR LF is three code units, so the maximum follows the text's length in UTF-16
        // units, not its visible characters.
        CHECK(tbM.Max() == 3); // the line break counts 2
    }

    // The position 3000 is beyond the new maximum 1000, so it is pulled down to 1000 with exactly
    // one notification, and the frequency becomes 1000 / 10 = 100.
    TEST_CASE_FIXTURE(Window, "a shorter text pulls the position down with one notification")
    {
        start();
        m1.setText(std::u16string(5000, u'x'));
        tbM.setPosition(3000);
        const int before = tbM.notifications;
        m1.setText(std::u16string(1000, u'y'));
        CHECK(tbM.Max() == 1000);
        CHECK(tbM.Position() == 1000);
        CHECK(tbM.Frequency() == 100);
        CHECK(tbM.notifications == before + 1);
    }

    // An empty text leaves the previous range alone, so the reading position survives; 35 / 10 =
    // 3.5 gives a frequency of 4.
    TEST_CASE_FIXTURE(Window, "emptying the text keeps the range and the position")
    {
        start();
        m1.setText(std::u16string(35, u'x'));
        tbM.setPosition(20);
        m1.setText(u"");
        CHECK(tbM.Max() == 35);
        CHECK(tbM.Position() == 20);
        CHECK(tbM.Frequency() == 4);
    }
}

TEST_SUITE("MainForm: settings")
{
    TEST_CASE_FIXTURE(Window, "FormCreate restores the speed and the position")
    {
        struct Row
        {
            const char *name;
            std::map<std::u16string, std::int32_t> stored;
            int speed;
            int position;
            int maximum;
            int frequency;
        };
        // Speed is read on its own, but Position is read only when Speed is stored; each value is
        // clamped to its track bar, except that a position above tbM's maximum widens the range to
        // it, 5000 giving maximum 5000 and frequency 500.
        const Row rows[] = {
            {"both", {{u"Speed", 480}, {u"Position", 40}}, 480, 40, 1000, 10},
            {"nothing stored", {}, 200, 1, 1000, 10},
            {"speed only", {{u"Speed", 480}}, 480, 1, 1000, 10},
            {"position only is not read", {{u"Position", 40}}, 200, 1, 1000, 10},
            {"a speed above the range", {{u"Speed", 5000}, {u"Position", 40}}, 1000, 40, 1000, 10},
            {"a speed below the range", {{u"Speed", 50}, {u"Position", 40}}, 200, 40, 1000, 10},
            {"a position below the range", {{u"Speed", 480}, {u"Position", -3}}, 480, 1, 1000, 10},
            {"a position at the layout maximum", {{u"Speed", 480}, {u"Position", 1000}}, 480, 1000, 1000, 10},
            // Clamped to the empty text box's layout range, the position of a long text
            // would be lost before any text is loaded.
            {"a position beyond the layout range widens it",
             {{u"Speed", 480}, {u"Position", 5000}},
             480,
             5000,
             5000,
             500},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                // The store's values are replaced before FormCreate, so each row starts from
                // exactly the keys listed for it.
                registry.values = row.stored;
                form.FormCreate();
                CHECK(tbSpeed.Position() == row.speed);
                CHECK(tbM.Position() == row.position);
                CHECK(tbM.Max() == row.maximum);
                CHECK(tbM.Frequency() == row.frequency);
                // FormCreate must close the key it opened and report nothing, whatever was or was
                // not stored.
                CHECK_FALSE(registry.isOpen());
                CHECK(errors.shown.empty());
            }
        }
    }

    TEST_CASE_FIXTURE(Window, "FormCreate without a key keeps the layout values")
    {
        // A key that cannot be opened on start is not an error: the layout values stay and no
        // report is shown.
        registry.openFails = true;
        start();
        CHECK(tbSpeed.Position() == 200);
        CHECK(tbM.Position() == 1);
        CHECK(delay() == 300);
        CHECK(errors.shown.empty());
    }

    TEST_CASE_FIXTURE(Window, "a restored speed shows once the window is")
    {
        registry.values = {{u"Speed", 480}, {u"Position", 40}};
        start();
        CHECK(lWPM.caption == u"Words per minute: 480");
        // 60000 / 480 = 125: the restored speed reaches Delay and the label only through FormShow.
        CHECK(delay() == 125);
    }

    TEST_CASE_FIXTURE(Window, "a stored position beyond the layout range outlives the empty text box")
    {
        registry.values = {{u"Speed", 480}, {u"Position", 5000}};
        start();
        REQUIRE(tbM.Position() == 5000);
        // Closing with an empty text box must write back the widened position, not one clamped to
        // the layout's 1000.
        form.FormClose();
        CHECK(registry.values[u"Position"] == 5000);

        // A 6000-unit text keeps 5000 within range; a 100-unit text then pulls the position down
        // to its end.
        m1.setText(std::u16string(6000, u'x'));
        CHECK(tbM.Max() == 6000);
        CHECK(tbM.Position() == 5000);
        m1.setText(std::u16string(100, u'x'));
        CHECK(tbM.Position() == 100);
    }

    TEST_CASE_FIXTURE(Window, "FormClose writes Speed, then Position")
    {
        start();
        tbSpeed.setPosition(700);
        m1.setText(std::u16string(400, u'x'));
        tbM.setPosition(321);
        // The call log is cleared so that only FormClose's calls are compared, including their
        // order.
        registry.calls.clear();
        form.FormClose();
        CHECK(registry.calls
              == Texts{u"OpenKey Tavrik\\Zorvane canCreate", u"WriteInteger Speed 700", u"WriteInteger Position 321",
                       u"CloseKey"});
    }

    TEST_CASE_FIXTURE(Window, "a failed FormClose throws the store's failure")
    {
        start();
        registry.openFails = true;
        // Speed is written first, so a store that cannot be opened fails there and the thrown
        // message names Speed; FormClose throws rather than reporting.
        CHECK(CoreTest::messageThrown<Failure>([this] { form.FormClose(); }) == u"Failed to set data for 'Speed'");
    }
}

TEST_SUITE("MainForm: closing")
{
    TEST_CASE_FIXTURE(Window, "an idle window saves once and may close")
    {
        start();
        // With no playback running the answer is true and the window closes itself, so the form
        // makes no programmatic close.
        CHECK(form.closeRequested());
        CHECK(registry.callsOf(u"WriteInteger Speed") == 1);
        CHECK(registry.callsOf(u"WriteInteger Position") == 1);
        CHECK(errors.shown.empty());
        CHECK(window.closes == 0);
    }

    // A settings folder that cannot be written must not keep the user from leaving.
    TEST_CASE_FIXTURE(Window, "a failed save is reported once and the window closes all the same")
    {
        start();
        registry.openFails = true;
        CHECK(form.closeRequested());
        REQUIRE(errors.shown.size() == 1);
        CHECK(errors.shown[0].text == u"Failed to set data for 'Speed'");
        CHECK(errors.shown[0].button == Button::Ok);
    }

    // Both clicks are answered false while a word is shown; the playback stops after "two", the
    // save is made once, and the form then closes the window itself, once, with the close
    // accepted.
    TEST_CASE_FIXTURE(FastWindow, "a close during playback saves once, ends it after the word, then closes")
    {
        struct Row
        {
            const char *name;
            bool saveFails;
        };
        const Row rows[] = {{"the save succeeds", false}, {"the save fails", true}};
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                // The same sequence must hold whether the save succeeds or fails, so a failing
                // settings store never keeps the window from closing.
                registry.openFails = row.saveFails;
                m1.setText(u"one two three four");
                std::vector<bool> answers;
                loop.whileShowing(u"two", [&] {
                    // The user clicks the close box twice.
                    answers.push_back(form.closeRequested());
                    answers.push_back(form.closeRequested());
                });
                form.akPlayExecute();

                CHECK(answers == std::vector<bool>{false, false});
                CHECK(lWord.painted() == Texts{u"one", u"two"});
                CHECK_FALSE(form.isPlaying());
                CHECK(window.closes == 1);
                CHECK(window.accepted == std::vector<bool>{true});
                CHECK(registry.callsOf(u"WriteInteger Speed") == 1);
                if (row.saveFails) {
                    CHECK(errors.texts() == Texts{u"Failed to set data for 'Speed'"});
                } else {
                    CHECK(errors.shown.empty());
                    // "one two" ends at 7, so position 8 is the space after it, the slider's
                    // position when playback stopped.
                    CHECK(registry.values[u"Position"] == 8); // the space after two, where the slider stood
                }
            }
        }
    }
}

TEST_SUITE("MainForm: ending from outside the window")
{
    // A second end request finds the form already ending and neither saves nor closes again.
    TEST_CASE_FIXTURE(Window, "an end request saves once and closes the window, however often it comes")
    {
        start();
        tbSpeed.setPosition(480);
        tbM.setPosition(40);
        form.endRequested();
        form.endRequested();

        CHECK(registry.callsOf(u"WriteInteger Speed") == 1);
        CHECK(registry.callsOf(u"WriteInteger Position") == 1);
        CHECK(registry.values[u"Speed"] == 480);
        CHECK(registry.values[u"Position"] == 40);
        CHECK(window.closes == 1);
        CHECK(window.accepted == std::vector<bool>{true});
        CHECK(form.isEnding());
    }

    // End requests and a close box click arriving during a word are merged: playback ends after
    // that word, one save is made, and the window closes once.
    TEST_CASE_FIXTURE(FastWindow, "an end request during playback saves once, ends it after the word, then closes")
    {
        m1.setText(u"one two three four");
        std::vector<bool> closeAnswers;
        loop.whileShowing(u"two", [&] {
            form.endRequested();
            form.endRequested();
            closeAnswers.push_back(form.closeRequested()); // the close box as well
        });
        form.akPlayExecute();

        CHECK(lWord.painted() == Texts{u"one", u"two"});
        CHECK(closeAnswers == std::vector<bool>{false});
        CHECK_FALSE(form.isPlaying());
        CHECK(window.closes == 1);
        CHECK(window.accepted == std::vector<bool>{true});
        CHECK(registry.callsOf(u"WriteInteger Speed") == 1);
        CHECK(registry.values[u"Position"] == 8); // the space after two
    }

    // The close already arranged the save and the close, so the end request adds neither a write
    // nor a second close.
    TEST_CASE_FIXTURE(FastWindow, "an end request after a close during playback saves nothing more")
    {
        m1.setText(u"one two three four");
        loop.whileShowing(u"two", [&] {
            CHECK_FALSE(form.closeRequested());
            form.endRequested();
        });
        form.akPlayExecute();

        CHECK(lWord.painted() == Texts{u"one", u"two"});
        CHECK(window.closes == 1);
        CHECK(registry.callsOf(u"WriteInteger Speed") == 1);
    }

    // The end request runs while the close's failure is being reported, and the test checks that
    // it neither writes again nor adds a report.
    TEST_CASE_FIXTURE(Window, "an end request while the close's failed save is reported saves nothing more")
    {
        start();
        registry.openFails = true;
        errors.whileShown = [this] { form.endRequested(); };
        CHECK(form.closeRequested());
        CHECK(registry.callsOf(u"WriteInteger Speed") == 1);
        CHECK(errors.texts() == Texts{u"Failed to set data for 'Speed'"});
    }

    TEST_CASE_FIXTURE(Window, "a failed save at the end is reported once and the window closes all the same")
    {
        start();
        registry.openFails = true;
        form.endRequested();
        form.endRequested();
        CHECK(errors.texts() == Texts{u"Failed to set data for 'Speed'"});
        CHECK(window.closes == 1);
    }

    // The rows show that a successful commit is remembered: the end writes again only when the
    // position has moved since it, and a failed commit leaves the end to retry.
    TEST_CASE_FIXTURE(Window, "a commit saves and the program goes on; the end after it saves only what changed")
    {
        struct Row
        {
            const char *name;
            bool commitFails;
            bool endFails;
            int positionAfterCommit; // 0: the position stays
            int saves;               // attempts, the commit's included
            Texts reported;
        };
        // saves counts the Speed writes attempted: 1 when the end has nothing new, 2 when the
        // position moved or the commit failed; only the end's failure is reported, never the
        // commit's.
        const Row rows[] = {
            {"nothing changed since the commit", false, false, 0, 1, {}},
            {"the position moved since the commit", false, false, 41, 2, {}},
            {"the commit failed", true, false, 0, 2, {}},
            {"the commit and the end failed", true, true, 0, 2, {u"Failed to set data for 'Speed'"}},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                start();
                tbM.setPosition(40);
                registry.openFails = row.commitFails;
                // A commit reports nothing, even on failure, and neither closes the window nor
                // starts ending.
                form.commitSettings();
                CHECK(errors.shown.empty());
                CHECK(window.closes == 0);
                CHECK_FALSE(form.isEnding());

                if (row.positionAfterCommit != 0)
                    tbM.setPosition(row.positionAfterCommit);
                registry.openFails = row.endFails;
                form.endRequested();
                CHECK(registry.callsOf(u"WriteInteger Speed") == row.saves);
                CHECK(errors.texts() == row.reported);
                CHECK(window.closes == 1);
                if (!row.endFails)
                    CHECK(registry.values[u"Position"]
                          == (row.positionAfterCommit != 0 ? row.positionAfterCommit : 40));
            }
        }
    }

    TEST_CASE_FIXTURE(Window, "a close after a commit saves, as every close does")
    {
        start();
        form.commitSettings();
        CHECK(form.closeRequested());
        // The close writes again even though nothing changed since the commit, so there are two
        // Speed writes.
        CHECK(registry.callsOf(u"WriteInteger Speed") == 2);
    }
}

TEST_SUITE("MainForm: opening a file")
{
    const std::u16string Path = u"/home/ewa/Teksty/Zażółć gęślą.txt";

    TEST_CASE_FIXTURE(Window, "cancelling the dialog changes nothing")
    {
        start();
        m1.setText(u"kept");
        // nullopt stands for the user cancelling the dialog.
        od1.answer = std::nullopt;
        form.akOpenExecute();
        CHECK(od1.asked == 1);
        CHECK(files.reads.empty());
        CHECK(m1.Text() == u"kept");
        // The one change counted is the setText above, so cancelling neither reads a file nor
        // touches the text or status bar.
        CHECK(m1.changes == 1);
        CHECK(sb1.writes == 0);
    }

    TEST_CASE_FIXTURE(Window, "opening loads the text, then names the file")
    {
        struct Row
        {
            const char *name;
            std::string bytes;
            std::u16string text;
        };
        // Each row gives a file's bytes and the text expected in the text box; a bare LF is
        // expected to become CR LF, so the maximum counts 2 for each line break.
        const Row rows[] = {
            {"UTF-8 mark",
             std::string("\xEF\xBB\xBF"
                         "one\ntwo"),
             u"one\r\ntwo"},
            {"bare LF line breaks", std::string("a\nb\n"), u"a\r\nb\r\n"},
            {"the ANSI code page", std::string("caf\xE9"), u"café"},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                start();
                files.files[Path] = row.bytes;
                od1.answer = Path;
                std::optional<std::u16string> statusWhenTextChanged;
                // The memo's notifier is copied into the lambda before being replaced, so the
                // form's handler still runs after the status text has been captured.
                m1.onChange = [&, notify = m1.onChange] {
                    statusWhenTextChanged = sb1.text;
                    notify();
                };
                form.akOpenExecute();

                CHECK(m1.Text() == row.text);
                CHECK(tbM.Max() == static_cast<int>(row.text.size()));
                CHECK(sb1.text == u"Dokument" + Path);
                // The captured status is empty, so the text was set before the status bar named
                // the file.
                CHECK(statusWhenTextChanged == u""); // the file is named only once its text is in
                REQUIRE(files.reads.size() == 1);
                CHECK(files.reads[0].path == Path);
                // The read is capped at the byte limit derived from the memo's capacity, so an
                // oversized file can be refused before being decoded.
                CHECK(files.reads[0].byteLimit == TextDecoding::byteLimit(FakeMemo::Capacity));
                CHECK(m1.capacity().lines == std::ptrdiff_t(FakeMemo::LineCapacity));
            }
        }
    }

    TEST_CASE_FIXTURE(Window, "a text at the text box's capacity loads")
    {
        start();
        // Each line has LineLengthCapacity - 2 letters plus LF, which loads as CR LF and so takes
        // exactly LineLengthCapacity units; the count then fills the capacity.
        files.files[Path]
            = linesOf(FakeMemo::LineLengthCapacity - 2, FakeMemo::Capacity / FakeMemo::LineLengthCapacity);
        od1.answer = Path;
        form.akOpenExecute();
        CHECK(m1.textLength() == FakeMemo::Capacity);
        CHECK(tbM.Max() == static_cast<int>(FakeMemo::Capacity));
    }

    TEST_CASE_FIXTURE(Window, "a failure leaves the text box and the status bar as they were")
    {
        struct Row
        {
            const char *name;
            std::optional<Failure> failure; // thrown by the read; nothing: the bytes are read
            std::string bytes;
            std::u16string message;
        };
        // The first two rows fail in the read itself; the others read bytes that decode to one
        // unit, one line or one line length over the memo's limits, all refused with the same
        // message.
        const Row rows[] = {
            {"the file cannot be opened",
             TextDecoding::cannotOpenFile(Path, u"Permission denied"),
             {},
             u"Cannot open file \"" + Path + u"\". Permission denied"},
            {"the file has more bytes than any text that fits",
             TextDecoding::textTooLarge(),
             {},
             u"Text exceeds memo capacity"},
            {"the text is one code unit over the capacity", std::nullopt,
             linesOf(FakeMemo::LineLengthCapacity - 2, FakeMemo::Capacity / FakeMemo::LineLengthCapacity) + "x",
             u"Text exceeds memo capacity"},
            {"the text has one line more than the capacity", std::nullopt, std::string(FakeMemo::LineCapacity, '\n'),
             u"Text exceeds memo capacity"},
            {"a line is one code unit longer than the capacity", std::nullopt,
             std::string(FakeMemo::LineLengthCapacity + 1, 'x'), u"Text exceeds memo capacity"},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                start();
                // Opening a first file sets the text and status that each failure must leave
                // untouched.
                files.files[u"/old.txt"] = "kept";
                od1.answer = u"/old.txt";
                form.akOpenExecute();
                REQUIRE(m1.Text() == u"kept");
                const int textChanges = m1.changes;
                const int statusWrites = sb1.writes;

                files.failure = row.failure;
                files.files[Path] = row.bytes;
                od1.answer = Path;
                // A failed open throws its failure out of akOpenExecute instead of reporting it,
                // so the caller decides how to show it.
                CHECK(CoreTest::messageThrown<Failure>([this] { form.akOpenExecute(); }) == row.message);
                CHECK(m1.Text() == u"kept");
                CHECK(m1.changes == textChanges);
                CHECK(sb1.text == u"Dokument/old.txt");
                // Unchanged change and write counts show that nothing was set and then restored.
                CHECK(sb1.writes == statusWrites);
            }
        }
    }

    // Setting an identical text raises no change, so the slider keeps position 5 without a
    // notification, while the status bar is still named again.
    TEST_CASE_FIXTURE(Window, "reopening the same text fires no text change")
    {
        start();
        files.files[Path] = "one\ntwo";
        od1.answer = Path;
        form.akOpenExecute();
        tbM.setPosition(5);
        const int notifications = tbM.notifications;
        form.akOpenExecute();
        CHECK(m1.changes == 1);
        CHECK(tbM.notifications == notifications);
        CHECK(tbM.Position() == 5);
        CHECK(sb1.text == u"Dokument" + Path);
    }

    TEST_CASE_FIXTURE(Window, "opening keeps the reading position, pulled down to a shorter text")
    {
        start();
        files.files[u"/40.txt"] = std::string(40, 'a');
        files.files[u"/100.txt"] = std::string(100, 'b');
        files.files[u"/10.txt"] = std::string(10, 'c');
        od1.answer = u"/40.txt";
        form.akOpenExecute();
        tbM.setPosition(30);
        od1.answer = u"/100.txt";
        form.akOpenExecute();
        // Position 30 still fits the 100-unit text and is kept; the 10-unit text pulls it down to
        // its end, 10.
        CHECK(tbM.Position() == 30);
        od1.answer = u"/10.txt";
        form.akOpenExecute();
        CHECK(tbM.Position() == 10);
    }
}

TEST_SUITE("MainForm: playback")
{
    TEST_CASE_FIXTURE(FastWindow, "Play shows each word for Delay")
    {
        m1.setText(TwentyUnits);
        // At 1000 words per minute each word lasts 60 ms.
        REQUIRE(delay() == 60);
        form.akPlayExecute();

        CHECK(lWord.painted() == Texts{u"alpha", u"beta", u"gamma"});
        REQUIRE(lWord.paints.size() == 3);
        CHECK(msBetween(lWord.paints[0].at, lWord.paints[1].at) == 60);
        CHECK(msBetween(lWord.paints[1].at, lWord.paints[2].at) == 60);
        // The last word's wait ends early by no more than a quarter of Delay.
        CHECK(msBetween(lWord.paints[2].at, loop.time) >= 45);
        // Playback ends with the slider at the text's last unit, 20, and gamma left on display.
        CHECK(tbM.Position() == 20);
        CHECK(lWord.caption == u"gamma");
        CHECK_FALSE(form.isPlaying());
    }

    // The word display's face in FakeLabel holds 22 letters at 48 pixels; 23 need 47.
    TEST_CASE_FIXTURE(FastWindow, "a word too wide for the word display is painted smaller, the next one as laid out")
    {
        const std::u16string wide(23, u'x');
        m1.setText(u"alpha " + wide + u" beta");
        form.akPlayExecute();

        CHECK(lWord.painted() == Texts{u"alpha", wide, u"beta"});
        REQUIRE(lWord.paints.size() == 3);
        CHECK_FALSE(lWord.paints[0].fitted);
        REQUIRE(lWord.paints[1].fitted);
        // The wide word is fitted at height 47 on one line; alpha and beta are painted unfitted,
        // so fitting lasts for one paint only.
        CHECK(lWord.paints[1].fitted->characterHeight == 47);
        CHECK(lWord.paints[1].fitted->lines == Texts{wide});
        CHECK_FALSE(lWord.paints[2].fitted);
    }

    TEST_CASE_FIXTURE(FastWindow, "Pause while beta is shown, then Play")
    {
        m1.setText(TwentyUnits);
        loop.whileShowing(u"beta", [this] { form.akPauseExecute(); });
        form.akPlayExecute();
        CHECK(lWord.painted() == Texts{u"alpha", u"beta"});
        // Pausing during beta leaves the slider on the CR at 12, so the next Play starts with
        // gamma.
        CHECK(tbM.Position() == 12); // the carriage return after beta
        CHECK(lWord.caption == u"beta");

        // A new playback starts a new beat: its first word is shown at once.
        const auto pressed = loop.time;
        form.akPlayExecute();
        CHECK(lWord.painted() == Texts{u"alpha", u"beta", u"gamma"});
        // The first word of a new playback is painted at the moment Play is pressed, with no wait
        // for Delay.
        CHECK(lWord.paints.back().at == pressed);
        CHECK(tbM.Position() == 20);
    }

    TEST_CASE_FIXTURE(FastWindow, "Stop while beta is shown, then Play")
    {
        m1.setText(TwentyUnits);
        loop.whileShowing(u"beta", [this] { form.akStopExecute(); });
        form.akPlayExecute();
        // Stop resets the slider to 1 but leaves beta on display; the next Play starts again from
        // alpha.
        CHECK(tbM.Position() == 1);
        CHECK(lWord.caption == u"beta");

        form.akPlayExecute();
        CHECK(lWord.painted() == Texts{u"alpha", u"beta", u"alpha", u"beta", u"gamma"});
    }

    TEST_CASE_FIXTURE(FastWindow, "a NUL plays as one code unit of its word, shown as the picture U+2400")
    {
        // The length is passed because a pointer alone would stop at the first NUL: before 6, NUL
        // 7, after 12, space 13, nul 16, two NULs 18, space 19, end 22.
        const std::u16string text(u"before\0after nul\0\0 end", 22);
        m1.setText(text);
        CHECK(tbM.Max() == 22);
        form.akPlayExecute();
        CHECK(lWord.painted() == Texts{u"before\u2400after", u"nul\u2400\u2400", u"end"});
        // The NULs are counted in the range and the text box keeps them; only the word display
        // replaces them with U+2400.
        CHECK(tbM.Position() == 22);
        CHECK(m1.Text() == text);
    }

    TEST_CASE_FIXTURE(FastWindow, "a Play during playback plays on from the slider in the same loop")
    {
        // one(1) two(5) three(9) four(15) five(20) six(25) seven(29) eight(35), 39 units.
        m1.setText(u"one two three four five six seven eight");
        int startsDuring = -1;
        int endsDuring = -1;
        bool playingDuring = false;
        // Position 16 is the o of four, so the nested Play continues from four; at that moment one
        // loop has started and none ended.
        loop.whileShowing(u"one", [&] {
            tbM.setPosition(16); // dragged into four
            startsDuring = loop.starts;
            endsDuring = loop.ends;
            playingDuring = form.isPlaying();
            form.akPlayExecute();
        });
        // The nested Play reuses the running loop, so only one loop starts and ends, and no word
        // is painted from inside a nested pump.
        form.akPlayExecute();

        CHECK(playingDuring);
        CHECK(startsDuring == 1);
        CHECK(endsDuring == 0);
        CHECK(lWord.painted() == Texts{u"one", u"four", u"five", u"six", u"seven", u"eight"});
        CHECK(loop.starts == 1);
        CHECK(loop.ends == 1);
        CHECK(std::all_of(lWord.paints.begin(), lWord.paints.end(),
                          [](const FakeLabel::Paint &paint) { return paint.pumpDepth == 0; }));
        CHECK(tbM.Position() == 39);
        CHECK_FALSE(form.isPlaying());

        // From position 39 there is no word left, yet Play still starts and ends a loop of its
        // own.
        form.akPlayExecute(); // from the end: nothing to show, but a playback all the same
        CHECK(loop.starts == 2);
        CHECK(loop.ends == 2);
    }

    // Each pump calls Play again, and playback is paused at w250; 250 paints in one loop show that
    // the repeated Plays never nest or restart it.
    TEST_CASE_FIXTURE(FastWindow, "a Play in every pump runs no second loop")
    {
        std::u16string text;
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on u"w" + ....
        for (int i = 1; i <= 300; ++i) {
            text += u"w";
            text += CoreTest::number(i);
            text += u" ";
        }
        m1.setText(text);
        int plays = 0;
        loop.everyPump = [&] {
            if (lWord.caption == u"w250") {
                form.akPauseExecute();
                return;
            }
            ++plays;
            form.akPlayExecute();
        };
        form.akPlayExecute();

        // More than 400 Plays were issued during the 250 words, and all were absorbed by the
        // running loop.
        CHECK(plays > 400);
        CHECK(lWord.paints.size() == 250);
        CHECK(loop.starts == 1);
        CHECK(loop.ends == 1);
        CHECK(std::all_of(lWord.paints.begin(), lWord.paints.end(),
                          [](const FakeLabel::Paint &paint) { return paint.pumpDepth == 0; }));
    }

    // Each word is painted when it is due, Delay after the one before, however long the
    // slider and the pump take between two words: only the second word, before the pacer
    // has seen what a step costs, may come late, by no more than that step.
    TEST_CASE_FIXTURE(Window, "each word is painted on the beat whatever the pump costs")
    {
        struct Row
        {
            const char *name;
            MessageLoop::Clock::duration pumpCost;
        };
        // Each row charges every pump a fixed cost on the loop's clock.
        const Row rows[] = {{"a free pump", 0ms}, {"1 ms a pump", 1ms}, {"3 ms a pump", 3ms}, {"10 ms a pump", 10ms}};
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                start();
                REQUIRE(delay() == 300);
                m1.setText(u"one two three four five six seven eight nine ten");
                loop.pumpCost = row.pumpCost;
                form.akPlayExecute();

                REQUIRE(lWord.paints.size() == 10);
                const auto first = lWord.paints[0].at;
                // Two pumps per word, the word's and the following space's, make up one step.
                const auto step = 2 * row.pumpCost; // the word's pump and the space's
                CHECK(lWord.paints[1].at >= first + 300ms);
                CHECK(lWord.paints[1].at <= first + 300ms + step);
                for (std::size_t word = 2; word < lWord.paints.size(); ++word) {
                    CAPTURE(word);
                    // From the third word on, paint times are exact multiples of 300 ms after the
                    // first, so the pacer has absorbed the pump cost.
                    CHECK(lWord.paints[word].at == first + static_cast<int>(word) * 300ms);
                }
            }
        }
    }

    // The wait already running when the speed changes keeps its 60 ms; the following gaps use
    // 60000 / 200 = 300.
    TEST_CASE_FIXTURE(FastWindow, "a speed change during playback applies from the next word")
    {
        m1.setText(u"one two three four");
        loop.whileShowing(u"one", [this] { tbSpeed.setPosition(200); });
        form.akPlayExecute();

        REQUIRE(lWord.paints.size() == 4);
        CHECK(msBetween(lWord.paints[0].at, lWord.paints[1].at) == 60);
        CHECK(msBetween(lWord.paints[1].at, lWord.paints[2].at) == 300);
        CHECK(msBetween(lWord.paints[2].at, lWord.paints[3].at) == 300);
    }
}
