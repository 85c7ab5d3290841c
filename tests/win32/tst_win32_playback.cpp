// A playback in the real window: the words in order with Pause and Stop, what is painted
// before and during it, and other programs' messages answered while a word shows.
#include "StyleManager.h"
#include "WindowTestSupport.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The order in which windows paint, each under the name given.
class PaintOrder
{
public:
    explicit PaintOrder(std::map<HWND, std::string> names)
        : m_names(std::move(names))
    {
        for (const auto &[window, name] : m_names)
            SetWindowSubclass(window, &PaintOrder::procedure, Id, reinterpret_cast<DWORD_PTR>(this));
    }
    ~PaintOrder()
    {
        for (const auto &[window, name] : m_names)
            RemoveWindowSubclass(window, &PaintOrder::procedure, Id);
    }
    PaintOrder(const PaintOrder &) = delete;
    PaintOrder &operator=(const PaintOrder &) = delete;

    std::vector<std::string> painted;

private:
    static constexpr UINT_PTR Id = 78;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        if (message == WM_PAINT || message == LabelPainted)
            reinterpret_cast<PaintOrder *>(self)->painted.push_back(
                reinterpret_cast<PaintOrder *>(self)->m_names[window]);
        return DefSubclassProc(window, message, wParam, lParam);
    }

    std::map<HWND, std::string> m_names;
};

} // namespace

TEST_CASE("a playback at 1000 words per minute, with Pause and Stop during it")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    window.typeText(TwentyUnits);
    REQUIRE(window.maximum(ControlId::tbM) == 20);
    WordWatcher watcher(window[ControlId::lWord]);
    auto post = [&](ControlId button) { return [&, button] { PostMessageW(window[button], BM_CLICK, 0, 0); }; };

    SUBCASE("the words in order, the slider at the end")
    {
        window.click(ControlId::SpeedButton1);
        CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta", "gamma"});
        CHECK(window.position(ControlId::tbM) == 20);
        CHECK(window.text(ControlId::lWord) == "gamma");
        CHECK_FALSE(window.form->isPlaying());
    }
    SUBCASE("Pause while beta is shown: the slider at the carriage return after it, then gamma")
    {
        watcher.after("beta", post(ControlId::SpeedButton2));
        window.click(ControlId::SpeedButton1);
        CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta"});
        CHECK(window.position(ControlId::tbM) == 12);
        CHECK(window.text(ControlId::lWord) == "beta");
        window.click(ControlId::SpeedButton1);
        CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta", "gamma"});
    }
    SUBCASE("Stop while beta is shown: the slider back at 1, then alpha again")
    {
        watcher.after("beta", post(ControlId::btnStop));
        window.click(ControlId::SpeedButton1);
        CHECK(window.position(ControlId::tbM) == 1);
        CHECK(window.text(ControlId::lWord) == "beta");
        window.click(ControlId::SpeedButton1);
        CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta", "alpha", "beta", "gamma"});
    }
}

// A word goes to the screen as it is due, outside WM_PAINT; the screen then holds what a paint
// of the word display draws and what a grab of it takes, and nothing is left to paint.
TEST_CASE("a word shown on the beat is on the screen as a paint and a grab draw it")
{
    for (const bool skinned : {false, true}) {
        CAPTURE(skinned);
        if (skinned)
            REQUIRE(TStyleManager::TrySetStyle(u"Smokey Quartz Kamri"));
        {
            Window window;
            window.slide(ControlId::tbSpeed, 1000);
            window.typeText(TwentyUnits);
            pump(*window.form);
            const HWND label = window[ControlId::lWord];
            struct Shown
            {
                bool leftToPaint;
                Picture screen, painted, grabbed;
            };
            std::map<std::string, Shown> shown;
            WordWatcher watcher(label);
            for (const std::string word : {"alpha", "beta"}) {
                watcher.after(word, [&, word] {
                    Shown &now = shown[word];
                    now.leftToPaint = GetUpdateRect(label, nullptr, FALSE);
                    now.screen = screenOf(label);
                    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
                    now.painted = screenOf(label);
                    now.grabbed = drawnFor(label, [label](HDC memory, const RECT &) {
                        SendMessageW(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
                    });
                });
            }
            window.click(ControlId::SpeedButton1);
            REQUIRE(watcher.painted == std::vector<std::string>{"alpha", "beta", "gamma"});
            for (const auto &[word, now] : shown) {
                CAPTURE(word);
                CHECK_FALSE(now.leftToPaint);
                CHECK(now.screen == now.painted);
                CHECK(now.screen == now.grabbed);
            }
            CHECK_FALSE(shown["alpha"].screen == shown["beta"].screen);
        }
        if (skinned)
            TStyleManager::useSystemStyle();
    }
}

// A text pasted just before Play used to be painted in the first step, after the first word,
// holding the second word back by the time its paint took.
TEST_CASE("what waits to be painted is painted before the first word")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    pump(*window.form);
    PaintOrder order({{window[ControlId::m1], "m1"}, {window[ControlId::lWord], "lWord"}});
    window.typeText(TwentyUnits);
    window.click(ControlId::SpeedButton1);
    const auto text = std::find(order.painted.begin(), order.painted.end(), "m1");
    const auto firstWord = std::find(order.painted.begin(), order.painted.end(), "lWord");
    REQUIRE(text != order.painted.end());
    REQUIRE(firstWord != order.painted.end());
    CHECK(text < firstWord);
}

// The speed label is set after every word of a playback; a repaint each time cost a paint a
// word for a text that had not changed.
TEST_CASE("a label paints again only when its caption changes")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    pump(*window.form);
    const HWND label = window[ControlId::lWPM];

    SUBCASE("the same caption leaves nothing to paint, another one the label")
    {
        const std::u16string shown = textOf(label);
        REQUIRE(shown == u"Words per minute: 1000");
        ValidateRect(label, nullptr);
        SetWindowTextW(label, reinterpret_cast<const wchar_t *>(shown.c_str()));
        CHECK_FALSE(GetUpdateRect(label, nullptr, FALSE));
        SetWindowTextW(label, L"Words per minute: 999");
        CHECK(GetUpdateRect(label, nullptr, FALSE));
        CHECK(window.text(ControlId::lWPM) == "Words per minute: 999");
    }
    SUBCASE("a playback at one speed paints the speed label not once")
    {
        window.typeText(TwentyUnits);
        pump(*window.form);
        PaintOrder order({{label, "lWPM"}, {window[ControlId::lWord], "lWord"}});
        window.click(ControlId::SpeedButton1);
        CHECK(std::count(order.painted.begin(), order.painted.end(), "lWord") == 3);
        CHECK(std::count(order.painted.begin(), order.painted.end(), "lWPM") == 0);
    }
}

// A screen reader follows the window while it plays: what it asks is answered while the word
// is on display, not only in the pump after the word's time.
TEST_CASE("during a playback at 200 words per minute, what another program asks is answered while the word shows")
{
    Window window;
    window.typeText(TwentyUnits);
    REQUIRE(window.form->playbackState().Delay == 300);
    WordWatcher watcher(window[ControlId::lWord]);
    OtherThread tool;
    wchar_t word[32] = {};
    watcher.after("alpha", [&] {
        tool.send({{window.form->handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT)},
                   {window[ControlId::lWord], WM_GETTEXT, 32, reinterpret_cast<LPARAM>(word)},
                   {window[ControlId::tbM], TBM_GETPOS}});
    });
    window.click(ControlId::SpeedButton1);
    const std::vector<OtherThread::Answer> &answers = tool.join();

    REQUIRE(answers.size() == 3);
    for (const OtherThread::Answer &answer : answers) {
        CHECK(answer.answered);
        MESSAGE("answered in ", answer.took.count(), " ms while a word shows for 300 ms");
    }
    CHECK(std::wstring(word) == L"alpha");
    // The slider moves past a word once its time is over: the questions came before that.
    CHECK(answers[2].result == 1);
    CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta", "gamma"});
    CHECK(window.position(ControlId::tbM) == 20);
}

TEST_CASE("a Stop that another program clicks while a word shows takes effect in the pump, as the user's does")
{
    Window window;
    window.typeText(TwentyUnits);
    WordWatcher watcher(window[ControlId::lWord]);
    OtherThread tool;
    watcher.after("beta", [&] { tool.send({{window[ControlId::btnStop], BM_CLICK}}); });
    window.click(ControlId::SpeedButton1);
    REQUIRE(tool.join().size() == 1);

    CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta"});
    CHECK(window.position(ControlId::tbM) == 1);
    CHECK(window.text(ControlId::lWord) == "beta");
    CHECK_FALSE(window.form->isPlaying());
}
