// The track bars: the value rules on the system's control, the position slider's range
// from the text, the speed slider, and the skinned bars' ticks, thumb, mouse and paints.
#include "StyleManager.h"
#include "TrackBar.h"
#include "WindowTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Turns each byte into one UTF-16 code unit of the same value, so only ASCII input comes out as
// the same text.
std::u16string widened(const std::string &ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// The wrapper on a track bar of its own, in a plain window that passes it the control's
// scroll messages as the main window does.
struct LoneTrackBar
{
    // Wraps the system track bar created in the constructor; the parent's window procedure
    // forwards each WM_HSCROLL to it.
    TrackBar bar;
    HWND parent = nullptr;
    // Counts the bar's change callbacks; tests set it back to zero before they measure.
    int notified = 0;

    LoneTrackBar()
    {
        // Registered once per process because a function-local static is initialised only once;
        // each instance then makes its own parent window of that class.
        static const ATOM windowClass = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                // GWLP_USERDATA is set only after CreateWindowExW returns, so messages sent during
                // creation find a null pointer and go to DefWindowProcW.
                auto self = reinterpret_cast<LoneTrackBar *>(GetWindowLongPtrW(window, GWLP_USERDATA));
                if (message == WM_HSCROLL && self != nullptr) {
                    self->bar.userMoved();
                    return 0;
                }
                return DefWindowProcW(window, message, wParam, lParam);
            };
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"LoneTrackBarParent";
            return RegisterClassW(&description);
        }();
        REQUIRE(windowClass != 0);
        // The class name must match the one registered above; otherwise creation fails and every
        // later call gets a null parent.
        parent = CreateWindowExW(0, L"LoneTrackBarParent", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // TBS_AUTOTICKS lets the control place its own tick marks from the tick interval that
        // setFrequency gives it.
        const HWND control = CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS, 0, 0, 200,
                                             30, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        // Range and starting position are set before attach, so the wrapper starts from a bar of
        // 1..1000 at 1. FALSE means no redraw yet.
        SendMessageW(control, TBM_SETRANGE, FALSE, MAKELPARAM(1, 1000));
        SendMessageW(control, TBM_SETPOS, TRUE, 1);
        bar.attach(control);
        // Each change the wrapper reports adds one, which is what the rule tests count.
        bar.setOnChange([this] { ++notified; });
    }
    // Destroying the parent also destroys its child track bar, so nothing is left behind between
    // subcases.
    ~LoneTrackBar() { DestroyWindow(parent); }
    LoneTrackBar(const LoneTrackBar &) = delete;
    LoneTrackBar &operator=(const LoneTrackBar &) = delete;

    // Moves the control itself first and only then sends the parent the scroll message, in the
    // order a real drag gives them.
    void userMovesTo(int position)
    {
        SendMessageW(bar.handle(), TBM_SETPOS, TRUE, position);
        SendMessageW(parent, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
                     reinterpret_cast<LPARAM>(bar.handle()));
    }
};

// The window in the skin, and the system's look again afterwards.
struct Skinned
{
    // REQUIRE stops the test if the skin cannot be applied, because every pixel check depends on
    // its colours.
    Skinned() { REQUIRE(TStyleManager::TrySetStyle(u"Smokey Quartz Kamri")); }
    // Puts the system look back, so tests that run later see unskinned controls.
    ~Skinned() { TStyleManager::useSystemStyle(); }
    Skinned(const Skinned &) = delete;
    Skinned &operator=(const Skinned &) = delete;

    const SkinColours &skin() const { return *TStyleManager::ActiveStyle(); }
};

// What the control's paints have left on the window, once the pending ones are done.
Picture shownBy(TForm8 &form, HWND control)
{
    // Pending paints are handled by the pump, and UpdateWindow then paints any invalid region
    // still left, so the capture shows a finished screen.
    pump(form);
    UpdateWindow(control);
    return screenOf(control);
}

// The picture with the pixels blanked where other controls of the window overlap the control
// (the speed label covers the speed bar's last row): they show whichever painted last.
Picture uncovered(Picture picture, HWND control)
{
    // Walks every child of the control's parent and maps each one's screen rectangle into the
    // control's client coordinates.
    for (HWND sibling = GetWindow(GetParent(control), GW_CHILD); sibling != nullptr;
         sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        RECT other, covered;
        GetWindowRect(sibling, &other);
        MapWindowPoints(nullptr, control, reinterpret_cast<POINT *>(&other), 2);
        const RECT own{0, 0, picture.width, picture.height};
        // Skips the control itself, hidden siblings and siblings that miss the picture's area.
        if (sibling == control || !IsWindowVisible(sibling) || !IntersectRect(&covered, &own, &other))
            continue;
        // Pixels are stored row by row, so row y starts at y * width. Both pictures in a
        // comparison get the same blanking.
        for (int y = covered.top; y < covered.bottom; ++y)
            std::fill_n(picture.pixels.begin() + std::ptrdiff_t{y} * picture.width + covered.left,
                        covered.right - covered.left, 0);
    }
    return picture;
}

// What one full paint of the control gives now, drawn off the screen.
Picture fullPaintOf(HWND control)
{
    // WM_PRINTCLIENT with PRF_ERASEBKGND draws the whole client area, not just the invalid part,
    // so it is the reference that the screen is compared with.
    return drawnFor(control, [control](HDC memory, const RECT &) {
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    });
}

// What a grab of the control gives, as a magnifier or a print takes it (WM_PRINT).
Picture grabbedFrom(HWND control)
{
    // PW_CLIENTONLY limits the grab to the client area, the same area that the screen capture and
    // the full paint cover.
    return drawnFor(control, [control](HDC memory, const RECT &) { PrintWindow(control, memory, PW_CLIENTONLY); });
}

RECT thumbRectOf(HWND bar)
{
    RECT thumb{};
    // The thumb rectangle comes back in the control's client coordinates, the same ones the
    // pictures use.
    SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    return thumb;
}

// The row through the middle of the thumb; the control knows its height and its top right.
int thumbRow(HWND bar)
{
    const RECT thumb = thumbRectOf(bar);
    // For example, a thumb from top 4 to bottom 24 gives row 14.
    return (thumb.top + thumb.bottom) / 2;
}

// The middle column between the thumb's left and right border in a skinned track bar's
// picture, or nothing when the picture has no thumb.
std::optional<int> thumbCentreIn(const Picture &picture, HWND bar, const SkinColours &skin)
{
    // Accepts the border colour of the plain, hot and focused thumb, so the search works whatever
    // state the thumb is drawn in.
    const COLORREF borders[] = {skin.thumb.border, skin.thumb.hot.border, skin.thumb.focus.border};
    const int row = thumbRow(bar);
    int left = -1, right = -1;
    // Keeps the first and last matching columns on the row. For borders found at x = 100 and x =
    // 110 the centre is 105.
    for (int x = 0; x < picture.width; ++x) {
        if (std::find(std::begin(borders), std::end(borders), picture.at(x, row)) != std::end(borders)) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    if (left < 0)
        return std::nullopt;
    return (left + right) / 2;
}

// The columns with a tick mark above the thumb.
std::vector<int> tickColumnsIn(const Picture &picture, HWND bar, const SkinColours &skin)
{
    std::vector<int> columns;
    // Only rows above the thumb's top are searched, and the break records each column once, at its
    // first tick-coloured pixel.
    const int top = thumbRectOf(bar).top;
    for (int x = 0; x < picture.width; ++x) {
        for (int y = 0; y < top; ++y) {
            if (picture.at(x, y) == skin.tick) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

// Where a track bar's values put its thumb: measured in full paints at both ends of the
// range, and in between as far along as the value is along the range.
class ThumbPlaces
{
public:
    ThumbPlaces(TrackBar &bar, const SkinColours &skin)
        : m_bar(bar)
    {
        // Measures at Min and at Max and then puts the bar back at its old position, so the
        // caller's state is kept.
        const int position = bar.Position();
        bar.setPosition(bar.Min());
        m_first = thumbCentreIn(fullPaintOf(bar.handle()), bar.handle(), skin).value_or(-1);
        bar.setPosition(bar.Max());
        m_last = thumbCentreIn(fullPaintOf(bar.handle()), bar.handle(), skin).value_or(-1);
        bar.setPosition(position);
        // Both ends must have been found, and the last must lie to the right of the first, or
        // every interpolation below would be meaningless.
        REQUIRE(m_first >= 0);
        REQUIRE(m_last > m_first);
    }

    double of(long long value) const
    {
        // Linear between the measured ends. With first 10, last 560 and a range of 1..1001, the
        // value 501 gives 10 + 550 * 500 / 1000 = 285.
        return m_first + double(m_last - m_first) * double(value - m_bar.Min()) / double(m_bar.Max() - m_bar.Min());
    }
    // The place a share of the way along.
    int along(double share) const { return m_first + static_cast<int>(std::lround((m_last - m_first) * share)); }
    // How many values one pixel spans.
    double valuesPerPixel() const { return double(m_bar.Max() - m_bar.Min()) / double(m_last - m_first); }

private:
    // Holds a reference, so the bar must outlive this object; Min and Max are read again on every
    // call.
    TrackBar &m_bar;
    int m_first = -1;
    int m_last = -1;
};

// Each tick column within a pixel of the place of its value, and no other tick column.
void checkTicks(const std::vector<int> &columns, const std::vector<long long> &values, const ThumbPlaces &places)
{
    std::string expected, found;
    // Counts must agree first. The && then keeps columns[i] from being read once placed is false,
    // so a shorter list is never indexed out of range.
    bool placed = columns.size() == values.size();
    for (std::size_t i = 0; i < values.size(); ++i) {
        expected += std::to_string(std::lround(places.of(values[i]))) + " ";
        placed = placed && std::abs(columns[i] - places.of(values[i])) <= 1.0;
    }
    for (const int column : columns)
        found += std::to_string(column) + " ";
    // The INFO strings print both column lists only when the check fails.
    INFO("expected about ", expected);
    INFO("found ", found);
    CHECK(placed);
}

// The user with the left button on a control: pressed at a place, moved, let go.
void mouseAt(HWND control, UINT message, int x, int y)
{
    // MK_LBUTTON marks the button as held for the press and for moves; the release carries no
    // button.
    SendMessageW(control, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

} // namespace

TEST_CASE("moving the speed slider sets Delay and the speed label")
{
    struct Row
    {
        const char *name;
        int moveTo;
        int shown;
        int delay;
    };
    // The third row expects the bar to clamp: 1200 is shown as 1000, with the Delay that belongs
    // to 1000.
    const Row rows[] = {{"960", 960, 960, 62}, {"320", 320, 320, 188}, {"above the range", 1200, 1000, 60}};
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            Window window;
            window.slide(ControlId::tbSpeed, row.moveTo);
            CHECK(window.text(ControlId::lWPM) == "Words per minute: " + std::to_string(row.shown));
            CHECK(window.form->playbackState().Delay == row.delay);
        }
    }
}

TEST_CASE("the track bar's value rules, on the system's control")
{
    // Doctest runs the test case from the start for each SUBCASE, so every row gets a fresh bar
    // standing at 500 with no notifications counted.
    LoneTrackBar lone;
    TrackBar &bar = lone.bar;
    bar.setPosition(500);
    // Moving from 1 to 500 must notify exactly once before the counter is cleared for the rows.
    REQUIRE(lone.notified == 1);
    lone.notified = 0;

    // One change of the position or the maximum on a bar of 1..1000 standing at 500.
    struct Row
    {
        const char *name;
        // A pointer to the member function to call, so one row can test either setPosition or
        // setMax with its value.
        void (TrackBar::*change)(int);
        int value;
        int max;
        int position;
        int notified;
    };
    const Row rows[] = {
        {"a position above the maximum is stored as the maximum", &TrackBar::setPosition, 5000, 1000, 1000, 1},
        {"a position below the minimum is stored as the minimum", &TrackBar::setPosition, 0, 1000, 1, 1},
        {"the same position again notifies nothing", &TrackBar::setPosition, 500, 1000, 500, 0},
        {"a maximum below the minimum is ignored", &TrackBar::setMax, 0, 1000, 500, 0},
        {"a maximum below the position pulls it down, with one notification", &TrackBar::setMax, 100, 100, 100, 1},
        {"a maximum above the position leaves it, without a notification", &TrackBar::setMax, 2000, 2000, 500, 0},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            (bar.*row.change)(row.value);
            CHECK(bar.Max() == row.max);
            CHECK(bar.Position() == row.position);
            CHECK(lone.notified == row.notified);
        }
    }
    SUBCASE("the tick interval changes nothing else")
    {
        // The values 0, 1, 7 and 100 must each read back unchanged without moving the position or
        // the maximum.
        for (const int interval : {0, 1, 7, 100}) {
            bar.setFrequency(interval);
            CHECK(bar.Frequency() == interval);
        }
        CHECK(bar.Position() == 500);
        CHECK(bar.Max() == 1000);
        CHECK(lone.notified == 0);
    }
    SUBCASE("the user's move notifies once, a move to where it stood not at all")
    {
        // The move to 600 first changes the control and then sends WM_HSCROLL, which is routed to
        // userMoved.
        lone.userMovesTo(600);
        CHECK(lone.notified == 1);
        // TB_ENDTRACK arrives after the thumb position with no new value, so the count must not
        // rise.
        SendMessageW(lone.parent, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(bar.handle()));
        CHECK(lone.notified == 1);
        lone.userMovesTo(600);
        CHECK(lone.notified == 1);
        CHECK(bar.Position() == 600);
    }
    SUBCASE("a key on the control moves it and notifies once")
    {
        // The control handles the arrow key itself, one step of 1 here, and the wrapper must
        // report the change.
        SendMessageW(bar.handle(), WM_KEYDOWN, VK_RIGHT, 0);
        CHECK(bar.Position() == 501);
        CHECK(lone.notified == 1);
    }
}

TEST_CASE("the text's length sets the position slider's range")
{
    Window window;
    // With a length of 1, a tenth of it, 0.1, rounds to an interval of 0.
    SUBCASE("a first character: range 1..1, tick interval 0, no notification of the position")
    {
        typeCharacters(*window.form, window[ControlId::m1], u"a");
        CHECK(window.maximum(ControlId::tbM) == 1);
        CHECK(window.position(ControlId::tbM) == 1);
        CHECK(window.ui().tbM.Frequency() == 0);
    }
    SUBCASE("a shorter text pasted over a longer one pulls the position down")
    {
        window.typeText(widened(shortLines(5000)));
        window.ui().tbM.setPosition(3000);
        REQUIRE(putOnClipboard(window.form->handle(), widened(shortLines(1000, 'y'))));
        // Selecting 0 to -1 selects the whole text, so the paste replaces it.
        SendMessageW(window[ControlId::m1], EM_SETSEL, 0, -1);
        SendMessageW(window[ControlId::m1], WM_PASTE, 0, 0);
        CHECK(window.maximum(ControlId::tbM) == 1000);
        CHECK(window.position(ControlId::tbM) == 1000);
        // One tenth of 1000 gives an interval of 100.
        CHECK(window.ui().tbM.Frequency() == 100);
    }
    SUBCASE("deleting the whole text keeps the range")
    {
        window.typeText(std::u16string(35, u'x'));
        window.ui().tbM.setPosition(20);
        SendMessageW(window[ControlId::m1], EM_SETSEL, 0, -1);
        // WM_CLEAR deletes the selection. The range stays at 35 and the position stays at 20 even
        // though the text is empty.
        SendMessageW(window[ControlId::m1], WM_CLEAR, 0, 0);
        CHECK(window.ui().m1.textLength() == 0);
        CHECK(window.maximum(ControlId::tbM) == 35);
        CHECK(window.position(ControlId::tbM) == 20);
        // 35 / 10 = 3.5, which rounds to 4.
        CHECK(window.ui().tbM.Frequency() == 4);
    }
}

TEST_CASE("the skinned speed bar has a tick at every 50 words per minute and its thumb at its speed")
{
    const Skinned skinned;
    Window window;
    TrackBar &bar = window.ui().tbSpeed;
    // Both ends are measured before any position is set, and the constructor restores the starting
    // position afterwards.
    const ThumbPlaces places(bar, skinned.skin());
    std::vector<long long> every50;
    for (long long speed = 200; speed <= 1000; speed += 50)
        every50.push_back(speed);
    // Covers both ends of the range and positions in between; the ticks must not move whatever the
    // thumb does.
    for (const int speed : {200, 320, 600, 960, 1000}) {
        CAPTURE(speed);
        bar.setPosition(speed);
        const Picture picture = shownBy(*window.form, bar.handle());
        checkTicks(tickColumnsIn(picture, bar.handle(), skinned.skin()), every50, places);
        const std::optional<int> thumb = thumbCentreIn(picture, bar.handle(), skinned.skin());
        REQUIRE(thumb);
        CHECK(std::abs(*thumb - places.of(speed)) <= 1.0);
    }
}

TEST_CASE("the skinned speed bar's thumb follows the mouse, its speed in a tip under it")
{
    const Skinned skinned;
    Window window;
    TrackBar &bar = window.ui().tbSpeed;
    const ThumbPlaces places(bar, skinned.skin());
    // The tooltip that shows the speed during a drag is the control's own, and its handle is read
    // from the control.
    const auto tip = reinterpret_cast<HWND>(SendMessageW(bar.handle(), TBM_GETTOOLTIPS, 0, 0));
    REQUIRE(tip != nullptr);
    auto tipText = [tip] {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // Fills in the first registered tool, then points lpszText at a local buffer of 80
        // characters for TTM_GETTEXTW to fill.
        REQUIRE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
        wchar_t text[80] = {};
        tool.lpszText = text;
        SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
        return narrow(fromWide(text, wcslen(text)));
    };

    const int row = thumbRow(bar.handle());
    // The pixel columns where the values 200 and 600 put the thumb's centre; the drag goes from
    // one to the other.
    const int from = std::lround(places.of(200)), to = std::lround(places.of(600));
    // The thumb is lit under the mouse and while it is dragged.
    SendMessageW(bar.handle(), WM_MOUSEMOVE, 0, MAKELPARAM(from, row));
    CHECK(bar.parts().thumbHot());
    SendMessageW(bar.handle(), WM_MOUSELEAVE, 0, 0);
    CHECK_FALSE(bar.parts().thumbHot());

    mouseAt(bar.handle(), WM_LBUTTONDOWN, from, row);
    CHECK(bar.parts().thumbHot());
    CHECK(IsWindowVisible(tip));
    mouseAt(bar.handle(), WM_MOUSEMOVE, to, row);
    const int speed = bar.Position();
    // One pixel spans valuesPerPixel values, so a drag to a pixel can only come within that many
    // values of 600.
    CHECK(std::abs(speed - 600) <= places.valuesPerPixel());
    CHECK(window.text(ControlId::lWPM) == "Words per minute: " + std::to_string(speed));
    CHECK(tipText() == std::to_string(speed));
    RECT tipRect, barRect;
    GetWindowRect(tip, &tipRect);
    GetWindowRect(bar.handle(), &barRect);
    CHECK(tipRect.top >= barRect.bottom);
    // barRect.left turns the client column into a screen column; the tip's centre must lie within
    // 2 pixels of it.
    CHECK(std::abs((tipRect.left + tipRect.right) / 2 - (barRect.left + to)) <= 2);
    const std::optional<int> thumb = thumbCentreIn(shownBy(*window.form, bar.handle()), bar.handle(), skinned.skin());
    REQUIRE(thumb);
    CHECK(std::abs(*thumb - to) <= 1);

    mouseAt(bar.handle(), WM_LBUTTONUP, to, row);
    CHECK_FALSE(bar.parts().thumbHot());
    CHECK_FALSE(IsWindowVisible(tip));
    CHECK(bar.Position() == speed);
    // Once the button is up the bar must have released the mouse capture.
    CHECK(GetCapture() == nullptr);
}

TEST_CASE("on a 16 Mi text the skinned position bar draws, and takes the mouse, where its values put the thumb")
{
    const Skinned skinned;
    Window window;
    // 16 Mi is 16,777,216 code units, the maximum that the REQUIREs below expect.
    constexpr std::size_t Length = std::size_t{16} * 1024 * 1024;
    std::u16string text;
    text.reserve(Length);
    while (text.size() < Length)
        text += u"the reader follows each word, and a sentence ends; speed comes with practice\r\n";
    // Cuts the last repeat of the sentence, so the length is exact.
    text.resize(Length);
    window.typeText(text);
    TrackBar &bar = window.ui().tbM;
    const HWND handle = bar.handle();
    REQUIRE(bar.Max() == 16'777'216);
    REQUIRE(bar.Frequency() == 1'677'722); // a tenth of the length, rounded
    const SkinColours &skin = skinned.skin();
    const ThumbPlaces places(bar, skin);
    auto thumbShown = [&] { return thumbCentreIn(shownBy(*window.form, handle), handle, skin).value_or(-1); };
    // Compares the screen with a fresh full paint, which catches parts that an incremental repaint
    // left stale.
    auto shownAsPainted = [&] { return shownBy(*window.form, handle) == fullPaintOf(handle); };

    bar.setPosition(10'000'000);
    CHECK(std::abs(thumbShown() - places.of(10'000'000)) <= 1.0); // 59.6 % of the way
    CHECK(shownAsPainted());

    std::vector<long long> ticks;
    // Ticks come at 1, 1 + F, 1 + 2F and so on while below Max. With F = 1,677,722 that is 10
    // values up to 15,099,499, and Max makes 11.
    for (long long value = 1; value < bar.Max(); value += bar.Frequency())
        ticks.push_back(value);
    ticks.push_back(bar.Max());
    checkTicks(tickColumnsIn(shownBy(*window.form, handle), handle, skin), ticks, places);

    // Dragged from where it is drawn to four fifths of the way.
    const int row = thumbRow(handle);
    // The drag starts at the thumb as it is drawn, not as it is computed, so the press lands on
    // the thumb.
    const int from = thumbShown(), to = places.along(0.8);
    mouseAt(handle, WM_LBUTTONDOWN, from, row);
    // A move halfway checks the picture in the middle of a drag, not only at its end.
    mouseAt(handle, WM_MOUSEMOVE, (from + to) / 2, row);
    CHECK(shownAsPainted());
    mouseAt(handle, WM_MOUSEMOVE, to, row);
    mouseAt(handle, WM_LBUTTONUP, to, row);
    const int dragged = bar.Position();
    // At 0.8 of the way the value is 1 + 0.8 * 16,777,215, about 13,421,773, and must come within
    // one pixel's worth of values.
    CHECK(std::abs(dragged - (1 + 0.8 * (bar.Max() - 1))) <= places.valuesPerPixel());
    CHECK(std::abs(thumbShown() - to) <= 1);
    CHECK(shownAsPainted());

    // A click on the track beside the thumb moves it a page towards the click.
    mouseAt(handle, WM_LBUTTONDOWN, places.along(0.3), row);
    mouseAt(handle, WM_LBUTTONUP, places.along(0.3), row);
    // The click at 0.3 lies left of the thumb at 0.8, and the test expects exactly one page of 100
    // values. The click at 0.95 then goes back up by the same page.
    CHECK(bar.Position() == dragged - 100);
    mouseAt(handle, WM_LBUTTONDOWN, places.along(0.95), row);
    mouseAt(handle, WM_LBUTTONUP, places.along(0.95), row);
    CHECK(bar.Position() == dragged);
    CHECK(shownAsPainted());
}

TEST_CASE("after every move a skinned track bar shows what a full paint of it shows")
{
    const Skinned skinned;
    Window window;
    auto check = [&](TrackBar &bar) {
        // Logs the position with any failing check in the lambda.
        CAPTURE(bar.Position());
        CHECK(uncovered(shownBy(*window.form, bar.handle()), bar.handle())
              == uncovered(fullPaintOf(bar.handle()), bar.handle()));
    };

    struct Row
    {
        const char *name;
        int textLength;
        int step;
    };
    // Over the 549-pixel bar: pixels a position, about one, and several positions a pixel.
    const Row rows[] = {
        {"a sentence, a code unit at a time, then Stop", 60, 1},
        {"an article", 540, 1},
        {"a book, by words", 6000, 6},
        {"jumps across the bar", 6000, 997},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            window.typeText(std::u16string(static_cast<std::size_t>(row.textLength), u'x'));
            TrackBar &bar = window.ui().tbM;
            check(bar);
            // The loop stops at the text's length or after 100 steps. For 540 by 1 that is
            // positions 2..100; for 6000 by 997 it is 998, 1995, 2992, 3989, 4986 and 5983.
            for (int position = 1 + row.step; position <= std::min(row.textLength, 100 * row.step);
                 position += row.step) {
                bar.setPosition(position);
                check(bar);
            }
            // Stop must bring the position back to 1, and the repaint for that jump is checked as
            // well.
            window.click(ControlId::btnStop);
            REQUIRE(bar.Position() == 1);
            check(bar);
        }
    }
    SUBCASE("the speed bar dragged to the left and back")
    {
        TrackBar &bar = window.ui().tbSpeed;
        const ThumbPlaces places(bar, skinned.skin());
        bar.setPosition(1000);
        check(bar);
        const int row = thumbRow(bar.handle());
        // The drag starts at the right end, where setPosition(1000) put the thumb.
        int x = places.along(1.0);
        mouseAt(bar.handle(), WM_LBUTTONDOWN, x, row);
        // Slowly, then as fast as a hand goes: a pixel, or farther than the thumb is wide.
        for (; x > places.along(0.8); --x) {
            mouseAt(bar.handle(), WM_MOUSEMOVE, x, row);
            check(bar);
        }
        for (; x > places.along(0.0); x -= 11) {
            mouseAt(bar.handle(), WM_MOUSEMOVE, x, row);
            check(bar);
        }
        for (; x < places.along(0.5); x += 13) {
            mouseAt(bar.handle(), WM_MOUSEMOVE, x, row);
            check(bar);
        }
        mouseAt(bar.handle(), WM_LBUTTONUP, x, row);
        check(bar);
    }
    SUBCASE("the speed bar by its keys")
    {
        TrackBar &bar = window.ui().tbSpeed;
        SetFocus(bar.handle());
        // Covers the jumps to the ends, single steps and page steps in both directions.
        for (const UINT key : {VK_END, VK_LEFT, VK_PRIOR, VK_PRIOR, VK_HOME, VK_RIGHT, VK_NEXT, VK_END}) {
            pressKey(*window.form, bar.handle(), key);
            check(bar);
        }
    }
}

TEST_CASE("a skinned position bar's screen and its grab show the control's position and focus")
{
    const Skinned skinned;
    Window window;
    window.typeText(std::u16string(540, u'x'));
    TrackBar &bar = window.ui().tbM;
    const HWND handle = bar.handle();
    const ThumbPlaces places(bar, skinned.skin());
    auto shownAt = [&](const char *after) {
        CAPTURE(after);
        // Reads the position from the control itself, so the thumb is checked against the
        // control's own value.
        const auto position = static_cast<long long>(SendMessageW(handle, TBM_GETPOS, 0, 0));
        CAPTURE(position);
        const Picture shown = shownBy(*window.form, handle);
        // The screen must match a PrintWindow grab, so a magnifier or a print sees what the user
        // sees.
        CHECK(shown == grabbedFrom(handle));
        const std::optional<int> thumb = thumbCentreIn(shown, handle, skinned.skin());
        REQUIRE(thumb);
        CHECK(std::abs(*thumb - places.of(position)) <= 1.0);
        return shown;
    };

    shownAt("the text typed");
    bar.setPosition(200);
    const Picture moved = shownAt("a move by the program");
    const int row = thumbRow(handle);
    // The press and release at 0.9 land on the track to the right of the thumb at 200, so the
    // position must rise.
    mouseAt(handle, WM_LBUTTONDOWN, places.along(0.9), row);
    mouseAt(handle, WM_LBUTTONUP, places.along(0.9), row);
    REQUIRE(bar.Position() > 200);
    shownAt("a click on the track, which takes the focus");
    pressKey(*window.form, handle, VK_LEFT);
    shownAt("a key");
    pressKey(*window.form, handle, VK_END);
    shownAt("the last position by its key");

    // The focus shows around the whole bar, as the control draws it, and goes with it.
    bar.setPosition(200);
    const Picture focused = shownAt("the focus kept, the thumb back");
    // The picture's first width pixels form its top row.
    auto topRow = [](const Picture &picture) {
        return std::vector<COLORREF>(picture.pixels.begin(), picture.pixels.begin() + picture.width);
    };
    // Both pictures are taken at position 200, so a difference in the top row comes from the focus
    // alone.
    CHECK(topRow(focused) != topRow(moved));
    SetFocus(window[ControlId::m1]);
    // Once the focus has gone the picture must equal the unfocused one from before, pixel for
    // pixel.
    CHECK(shownAt("the focus gone") == moved);
}
