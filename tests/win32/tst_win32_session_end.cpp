// The end of the session: the settings saved by the time the system is answered, an end
// called off, and the end or its question during playback.
#include "WindowTestSupport.h"

#include <string>
#include <vector>

TEST_CASE("the end of the session saves the settings by the time WM_ENDSESSION returns, once, and ends the program")
{
    // The key starts with Speed 480 and Position 40, and the slide moves the speed to 700, so a
    // save has something new to write.
    Window window({{u"Speed", 480}, {u"Position", 40}});
    window.slide(ControlId::tbSpeed, 700);
    const HWND form = window.form->handle();

    SUBCASE("asked first, then ended")
    {
        CHECK(SendMessageW(form, WM_QUERYENDSESSION, 0, 0) == TRUE);
        // Two writes is one save of the two settings, Speed and Position, which the checks below
        // the subcases read back.
        CHECK(window.key.callsOf(u"WriteInteger") == 2);
        CHECK(IsWindow(form)); // the end may yet be called off
        SendMessageW(form, WM_ENDSESSION, TRUE, 0);
        CHECK(window.key.callsOf(u"WriteInteger") == 2); // nothing changed since the question
    }
    SUBCASE("ended without being asked")
    {
        // With no question first, the end itself has to save, and it does so once.
        SendMessageW(form, WM_ENDSESSION, TRUE, 0);
        CHECK(window.key.callsOf(u"WriteInteger") == 2);
    }
    SUBCASE("a change between the question and the end is saved as well")
    {
        SendMessageW(form, WM_QUERYENDSESSION, 0, 0);
        window.slide(ControlId::tbSpeed, 900);
        SendMessageW(form, WM_ENDSESSION, TRUE, 0);
        // Four writes is two saves: the speed changed to 900 after the question's save, so the end
        // writes both settings again.
        CHECK(window.key.callsOf(u"WriteInteger") == 4);
    }
    // This takes the count from whichever subcase ran, so the main loop can be shown below to add
    // no save of its own.
    const int writes = window.key.callsOf(u"WriteInteger");
    // The saved speed is the slider's position: 700 after the first two subcases, 900 after the
    // third.
    CHECK(window.key.values[u"Speed"] == window.position(ControlId::tbSpeed));
    // No playback ran, so the position is still the 40 the key started with.
    CHECK(window.key.values[u"Position"] == 40);
    // The end of the session has already ended the program, so the loop finds the window gone and
    // returns 0.
    CHECK(runMainLoop(*window.form) == 0);
    CHECK_FALSE(IsWindow(form));
    CHECK(window.key.callsOf(u"WriteInteger") == writes);
    // No message box was shown at any point.
    CHECK(window.reports.boxes.empty());
}

TEST_CASE("an end of the session called off leaves the program as it was")
{
    Window window;
    const HWND form = window.form->handle();
    CHECK(SendMessageW(form, WM_QUERYENDSESSION, 0, 0) == TRUE);
    // A FALSE wParam tells the window that the end will not come after all.
    SendMessageW(form, WM_ENDSESSION, FALSE, 0);
    // Any message the called-off end posted is handled here, before the window and the quit state
    // are checked.
    pump(*window.form);
    CHECK(IsWindow(form));
    // No quit was posted, so the program would go on running.
    CHECK_FALSE(takeQuit());
    // These two writes are from the question's save, and nothing was added when the end was called
    // off.
    CHECK(window.key.callsOf(u"WriteInteger") == 2);
    SendMessageW(form, WM_CLOSE, 0, 0); // the user's close saves, as every close does
    CHECK(window.key.callsOf(u"WriteInteger") == 4);
}

TEST_CASE("the end of the session during playback comes after the word on display, saved when it is answered")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    window.typeText(u"one two three four");
    const HWND form = window.form->handle();
    // The watcher is set up before playback starts, so it records every word the display paints.
    WordWatcher watcher(window[ControlId::lWord]);
    int writesWhenAnswered = -1;
    OtherThread system;
    // The message goes from another thread while "two" is on the display, as it would from the
    // system during playback.
    watcher.after("two", [&] {
        system.send({{form, WM_ENDSESSION, TRUE}},
                    [&](const OtherThread::Answer &) { writesWhenAnswered = window.key.callsOf(u"WriteInteger"); });
        // The test waits until the message is in the window's queue, so it arrives while "two" is
        // still showing rather than after a later word.
        CHECK_MESSAGE(OtherThread::waitUntilQueued(), "the message never reached the window's queue");
    });
    window.click(ControlId::SpeedButton1);
    // join waits for the sending thread and returns one answer for each message sent.
    REQUIRE(system.join().size() == 1);
    CHECK(system.join().front().answered);

    // Playback stops after the word on display: "three" and "four" are never painted.
    CHECK(watcher.painted == std::vector<std::string>{"one", "two"});
    // Both settings were already written when the end was answered.
    CHECK(writesWhenAnswered == 2);
    CHECK(window.key.values[u"Position"] == 8); // the space after two
    CHECK(window.key.values[u"Speed"] == 1000);
    CHECK(runMainLoop(*window.form) == 0);
    CHECK_FALSE(IsWindow(form));
    // The main loop's ending of the window adds no second save.
    CHECK(window.key.callsOf(u"WriteInteger") == 2);
}

TEST_CASE("the question whether the session may end saves and lets the playback go on")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    window.typeText(u"one two three four");
    const HWND form = window.form->handle();
    WordWatcher watcher(window[ControlId::lWord]);
    OtherThread system;
    watcher.after("two", [&] {
        // The question is sent alone, with no end after it, so the program must keep running.
        system.send({{form, WM_QUERYENDSESSION}});
        CHECK_MESSAGE(OtherThread::waitUntilQueued(), "the message never reached the window's queue");
    });
    window.click(ControlId::SpeedButton1);
    // The reference is kept, so join is called once and its answers are read below.
    const std::vector<OtherThread::Answer> &answers = system.join();

    REQUIRE(answers.size() == 1);
    CHECK(answers.front().answered);
    // TRUE lets the session end, and playback still goes on to the last word.
    CHECK(answers.front().result == TRUE);
    CHECK(watcher.painted == std::vector<std::string>{"one", "two", "three", "four"});
    // Only the question saved, and the playback running to its end wrote nothing more.
    CHECK(window.key.callsOf(u"WriteInteger") == 2);
    // Position holds what was saved at the question, after "two", not where the playback later
    // stopped.
    CHECK(window.key.values[u"Position"] == 8);
    CHECK(IsWindow(form));
    CHECK_FALSE(takeQuit());
}
