// The error report: each failure of a handler reaches it and the window goes on, and the
// real message boxes with their buttons.
#include "Memo.h"
#include "StyleManager.h"
#include "WindowTestSupport.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The real boxes, answered from a timer that runs inside their own modal loops.
struct BoxAnswerer
{
    // These members are static because tick is a plain timer callback with no pointer to an
    // object. The constructor resets them for each box.
    static inline std::vector<std::u16string> texts;
    static inline std::vector<std::u16string> buttons;
    static inline bool answered = false;

    static void CALLBACK tick(HWND, UINT, UINT_PTR timer, DWORD)
    {
        // "#32770" is the dialog class, and "Zorvane" is the title that ProgramStart sets. Until
        // the box exists, each tick returns without doing anything.
        const HWND box = FindWindowW(L"#32770", L"Zorvane");
        if (box == nullptr)
            return;
        // The timer is killed first, so the box is read and answered only once.
        KillTimer(nullptr, timer);
        EnumChildWindows(
            box,
            [](HWND child, LPARAM) -> BOOL {
                std::u16string text = textOf(child);
                // Ampersands are removed so a button's mnemonic marker does not spoil the
                // comparison with "OK" or "Close".
                std::erase(text, u'&');
                if (text.empty() || !IsWindowVisible(child))
                    return TRUE;
                (className(child) == u"Button" ? buttons : texts).push_back(text);
                return TRUE;
            },
            0);
        answered = true;
        // All three are posted because the box may offer OK or Close; whichever of them it acts on
        // ends its modal loop.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        PostMessageW(box, WM_COMMAND, IDCLOSE, 0);
        PostMessageW(box, WM_CLOSE, 0, 0);
    }

    BoxAnswerer()
    {
        texts.clear();
        buttons.clear();
        answered = false;
        // A thread timer with no window still fires inside the box's modal loop, because that loop
        // dispatches this thread's messages.
        SetTimer(nullptr, 0, 50, &BoxAnswerer::tick);
    }
    static bool said(std::u16string_view text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
};

} // namespace

TEST_CASE("each failure of a handler reaches the error report, and the window goes on")
{
    TemporaryFolder folder;
    Window window;
    ScriptedChooser &chooser = window.chooser;
    // Opening a good file first gives the text box and the status bar values that each failing
    // subcase must leave unchanged.
    chooser.answer = folder.write(L"first.txt", "first");
    window.click(ControlId::btnOpen);
    const std::string status = narrow(window.ui().sb1.SimpleText());

    SUBCASE("a file that cannot be opened")
    {
        chooser.answer = folder.path(L"missing.txt");
        window.click(ControlId::btnOpen);
        REQUIRE(window.reports.boxes.size() == 1);
        const std::string text = window.reports.texts().front();
        const std::string start = "Cannot open file \"" + narrow(*chooser.answer) + "\". ";
        // rfind with position 0 tests for a prefix. The next two checks require that some reason
        // follows it and that the text ends with a period.
        CHECK(text.rfind(start, 0) == 0);
        CHECK(text.size() > start.size() + 1);
        CHECK(text.back() == '.');
        CHECK(narrow(window.reports.boxes[0].title) == "Zorvane");
    }
    SUBCASE("a text too large for the text box")
    {
        // One unit more than Memo::Units, with lines kept within bounds, so only the total size
        // can cause the failure.
        chooser.answer = folder.write(L"large.txt", shortLines(Memo::Units + 1));
        window.click(ControlId::btnOpen);
        CHECK(window.reports.texts() == std::vector<std::string>{"Text exceeds memo capacity."});
    }
    SUBCASE("a failure the program does not know")
    {
        chooser.whenAsked = [] { throw std::runtime_error("the disk is on fire"); };
        window.click(ControlId::btnOpen);
        // The report adds the closing period to the exception's own text.
        CHECK(window.reports.texts() == std::vector<std::string>{"the disk is on fire."});
    }
    CHECK(window.memoText() == u"first");
    CHECK(narrow(window.ui().sb1.SimpleText()) == status);

    // The loop goes on: the window still plays.
    chooser.whenAsked = nullptr;
    // Sliding and then clicking SpeedButton1 must still show the loaded word, which proves that
    // the failures left the window working.
    window.slide(ControlId::tbSpeed, 1000);
    window.click(ControlId::SpeedButton1);
    CHECK(window.text(ControlId::lWord) == "first");
}

TEST_CASE("the real boxes: a failure with OK, a missing style with Close")
{
    SUBCASE("a failure")
    {
        const BoxAnswerer answerer;
        // reportMessage returns only after the answerer's timer has closed the box.
        Application::errorReport().reportMessage(u"Something went wrong");
        CHECK(BoxAnswerer::answered);
        CHECK(BoxAnswerer::said(u"Something went wrong."));
        CHECK(BoxAnswerer::buttons == std::vector<std::u16string>{u"OK"});
    }
    SUBCASE("a missing style")
    {
        const BoxAnswerer answerer;
        CHECK_FALSE(TStyleManager::TrySetStyle(u"Carbon Fibre"));
        CHECK(BoxAnswerer::answered);
        CHECK(BoxAnswerer::said(u"Style 'Carbon Fibre' not found"));
        CHECK(BoxAnswerer::buttons == std::vector<std::u16string>{u"Close"});
    }
}

TEST_CASE("a missing style is reported with Close and the system's look stays")
{
    // Setting the system style first makes the later check on ActiveStyle independent of what
    // earlier tests left behind.
    TStyleManager::useSystemStyle();
    BoxRecorder recorder;
    CHECK_FALSE(TStyleManager::TrySetStyle(u"No Such Style"));
    REQUIRE(recorder.boxes.size() == 1);
    CHECK(narrow(recorder.boxes[0].text) == "Style 'No Such Style' not found");
    CHECK(recorder.boxes[0].button == ErrorReport::Button::Close);
    CHECK(TStyleManager::ActiveStyle() == nullptr);
    // With false as the second argument, the failure is returned without a new box, so the count
    // stays at 1.
    CHECK_FALSE(TStyleManager::TrySetStyle(u"No Such Style", false));
    CHECK(recorder.boxes.size() == 1);
    // resourceName turns the style name into "SMOKEYQUARTZKAMRI": upper case, with the spaces
    // removed.
    CHECK(narrow(TStyleManager::resourceName(u"Smokey Quartz Kamri")) == "SMOKEYQUARTZKAMRI");
}
