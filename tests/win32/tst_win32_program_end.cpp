// How the program ends from the window: a close or a request to end met during playback,
// a failed save, and the settings restored at start and saved at close.
#include "WindowTestSupport.h"

#include <string>
#include <vector>

// The close is posted while "two" is on display. The playback finishes that word, saves the
// settings once, and leaves the close queued for the main loop. The main loop then destroys the
// window and returns 0 without saving a second time.
TEST_CASE("a close during playback ends it after the word on display, saves once and ends the program")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    window.typeText(u"one two three four five six");
    WordWatcher watcher(window[ControlId::lWord]);
    const HWND form = window.form->handle();
    watcher.after("two", [form] { PostMessageW(form, WM_CLOSE, 0, 0); });
    window.click(ControlId::SpeedButton1);

    CHECK(watcher.painted == std::vector<std::string>{"one", "two"});
    CHECK(window.key.callsOf(u"WriteInteger") == 2); // Speed and Position, once
    // The slider counts code units from 1, so 8 is the eighth unit of "one two three", the one
    // right after "two".
    CHECK(window.key.values[u"Position"] == 8);      // the space after two
    CHECK(window.key.values[u"Speed"] == 1000);
    CHECK(runMainLoop(*window.form) == 0); // the close the playback left behind ends the program
    CHECK_FALSE(IsWindow(form));
    // The count is unchanged after the main loop, so the close the playback left behind wrote
    // nothing more.
    CHECK(window.key.callsOf(u"WriteInteger") == 2);
}

TEST_CASE("a request to end the program met during playback is kept until the playback is over")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    window.typeText(u"one two three");
    WordWatcher watcher(window[ControlId::lWord]);
    // The quit is posted from inside the playback's own pump. Every word is still shown, then
    // takeQuit finds the code 7 still queued, and the window is still alive.
    watcher.after("one", [] { PostQuitMessage(7); });
    window.click(ControlId::SpeedButton1);
    CHECK(watcher.painted == std::vector<std::string>{"one", "two", "three"});
    CHECK(takeQuit() == WPARAM{7});
    CHECK(IsWindow(window.form->handle()));
}

TEST_CASE("a failed save during playback is reported once and the window still closes")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    window.typeText(u"one two three four");
    // Both writes are set to fail, but only the Speed failure is reported. The save therefore
    // stops at the first value that fails.
    window.key.writeFailures = {u"Speed", u"Position"};
    WordWatcher watcher(window[ControlId::lWord]);
    const HWND form = window.form->handle();
    watcher.after("two", [form] { PostMessageW(form, WM_CLOSE, 0, 0); });
    window.click(ControlId::SpeedButton1);
    CHECK(runMainLoop(*window.form) == 0);
    CHECK_FALSE(IsWindow(form));
    CHECK(window.reports.texts() == std::vector<std::string>{"Failed to set data for 'Speed'"});
    REQUIRE(window.reports.boxes.size() == 1);
    CHECK(narrow(window.reports.boxes[0].title) == "Zorvane");
    CHECK(window.reports.boxes[0].button == ErrorReport::Button::Ok);
}

TEST_CASE("settings come back at start and are saved at close")
{
    // The values given here are what the window finds stored at start. The sliders and the speed
    // label take them before any input.
    Window window({{u"Speed", 480}, {u"Position", 40}});
    CHECK(window.position(ControlId::tbSpeed) == 480);
    CHECK(window.position(ControlId::tbM) == 40);
    CHECK(window.text(ControlId::lWPM) == "Words per minute: 480");
    window.slide(ControlId::tbSpeed, 700);
    SendMessageW(window.form->handle(), WM_CLOSE, 0, 0);
    CHECK_FALSE(IsWindow(window.form->handle()));
    // Only the speed slider moved, so Position is written back unchanged as 40, next to the new
    // Speed.
    CHECK(window.key.callsOf(u"WriteInteger") == 2);
    CHECK(window.key.values[u"Speed"] == 700);
    CHECK(window.key.values[u"Position"] == 40);
    // A close sent straight to the window leaves a quit with code 0 behind it.
    CHECK(takeQuit() == WPARAM{0});
}
