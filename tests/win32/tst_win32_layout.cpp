// The window's layout at 96 dots per inch and after a change of density: where each control
// stands, its fonts, colours, styles and first values, and the buttons' captions and glyphs.
#include "Memo.h"
#include "WindowTestSupport.h"
#include "resource.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The one-glyph list a button draws its glyph from.
HIMAGELIST glyphOf(HWND button)
{
    // BCM_GETIMAGELIST returns nonzero only when the button has an image list to report.
    BUTTON_IMAGELIST glyph{};
    REQUIRE(SendMessageW(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&glyph)));
    REQUIRE(glyph.himl != nullptr);
    return glyph.himl;
}

// A glyph's bitmap as the resources hold it, drawn at `size` pixels, in a list of its own.
ImageListHandle drawnGlyph(int firstGlyph, int glyph, int size)
{
    // The four glyphs of one density have consecutive resource ids from firstGlyph.
    // LR_CREATEDIBSECTION keeps the stored 32-bit pixels instead of converting them to the
    // screen's format.
    const auto drawn = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(firstGlyph + glyph),
                                                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    REQUIRE(drawn != nullptr);
    BITMAP bitmap{};
    GetObjectW(drawn, sizeof bitmap, &bitmap);
    // The resource must already be the requested size, so nothing needs stretching.
    CHECK(bitmap.bmWidth == size);
    CHECK(bitmap.bmHeight == size);
    CHECK(bitmap.bmBitsPixel == 32);
    ImageListHandle alone(ImageList_Create(size, size, ILC_COLOR32, 1, 0));
    ImageList_Add(alone.get(), drawn, nullptr);
    // The image list keeps its own copy of the bitmap, so the loaded one can be freed.
    DeleteObject(drawn);
    return alone;
}

// The pixels of one image of an image list, drawn on white.
std::vector<COLORREF> pixelsOf(HIMAGELIST list, int index)
{
    // Both sides of a comparison are drawn onto the same white ground with ILD_TRANSPARENT, so
    // alpha blends alike. The pixels come row by row, top to bottom.
    int width = 0, height = 0;
    ImageList_GetIconSize(list, &width, &height);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the memory context, whose default bitmap is
    // monochrome.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    const RECT all{0, 0, width, height};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(list, index, memory, 0, 0, ILD_TRANSPARENT);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(GetPixel(memory, x, y));
    // The old bitmap is selected back first, because a bitmap still selected into a context cannot
    // be deleted.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

} // namespace

TEST_CASE("every control stands where the layout puts it, at 96 dots per inch")
{
    Window window;
    // Every rectangle below is the layout's 96-dpi figure, so any other density would fail every
    // row.
    REQUIRE(window.form->dpi() == 96);
    struct Row
    {
        const char *name;
        ControlId id;
        const wchar_t *className;
        RECT rect; // left, top, right, bottom
    };
    const Row rows[] = {
        {"lWord", ControlId::lWord, L"Static", {6, 30, 556, 89}},
        {"tbM", ControlId::tbM, TRACKBAR_CLASSW, {7, 123, 556, 153}},
        {"Label1", ControlId::Label1, L"Static", {8, 183, 147, 196}},
        {"m1", ControlId::m1, L"Edit", {6, 202, 556, 321}},
        {"btnOpen", ControlId::btnOpen, L"Button", {6, 331, 86, 372}},
        {"btnStop", ControlId::btnStop, L"Button", {92, 331, 172, 372}},
        {"SpeedButton1", ControlId::SpeedButton1, L"Button", {178, 331, 258, 372}},
        {"SpeedButton2", ControlId::SpeedButton2, L"Button", {264, 331, 344, 372}},
        {"tbSpeed", ControlId::tbSpeed, TRACKBAR_CLASSW, {356, 332, 556, 360}},
        {"lWPM", ControlId::lWPM, L"Static", {356, 359, 556, 372}},
        {"sb1", ControlId::sb1, STATUSCLASSNAMEW, {0, 380, 574, 399}},
    };
    for (const Row &row : rows) {
        // The case reruns from the top for each subcase, so each row gets a new window.
        SUBCASE(row.name)
        {
            const HWND control = window[row.id];
            REQUIRE(control != nullptr);
            // Window class names compare without regard to case.
            CHECK(_wcsicmp(reinterpret_cast<const wchar_t *>(className(control).c_str()), row.className) == 0);
            const RECT rect = clientRectOf(control);
            CHECK(rect.left == row.rect.left);
            CHECK(rect.top == row.rect.top);
            CHECK(rect.right == row.rect.right);
            CHECK(rect.bottom == row.rect.bottom);
        }
    }
}

TEST_CASE("the window is fixed, with a close box only, centred on its monitor's work area")
{
    Window window;
    const HWND form = window.form->handle();
    RECT client;
    GetClientRect(form, &client);
    // The client area matches the status bar's right and bottom edges, which span it.
    CHECK(client.right == 574);
    CHECK(client.bottom == 399);
    CHECK(narrow(textOf(form)) == "Zorvane");
    CHECK(narrow(className(form)) == "TForm8");

    const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
    CHECK((style & WS_SYSMENU) != 0);
    CHECK((style & WS_CAPTION) == WS_CAPTION);
    CHECK((style & WS_MAXIMIZEBOX) == 0);
    CHECK((style & WS_MINIMIZEBOX) == 0);
    CHECK((style & WS_THICKFRAME) == 0);
    CHECK((GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0);
    // Class brushes give a system colour as its index plus one.
    CHECK(GetClassLongPtrW(form, GCLP_HBRBACKGROUND) == COLOR_BTNFACE + 1);

    RECT frame;
    GetWindowRect(form, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    REQUIRE(GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT &work = monitor.rcWork;
    // Compares doubled centres to avoid halving. A tolerance of 2 is one pixel of centre. For
    // example, a frame from 100 to 700 in a work area from 0 to 800 gives 800 on both sides.
    CHECK(std::abs((frame.left + frame.right) - (work.left + work.right)) <= 2);
    CHECK(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)) <= 2);
}

TEST_CASE("fonts and colours: the word display in 48-pixel navy Times New Roman, the rest in 11-pixel Tahoma")
{
    Window window;
    const LOGFONTW word = fontOf(window[ControlId::lWord]);
    CHECK(std::wstring(word.lfFaceName) == L"Times New Roman");
    // A negative height asks for the character height in pixels, without the internal leading.
    CHECK(word.lfHeight == -48);
    CHECK(word.lfCharSet == EASTEUROPE_CHARSET);
    for (const ControlId id : {ControlId::Label1, ControlId::m1, ControlId::lWPM, ControlId::btnOpen, ControlId::sb1}) {
        const LOGFONTW font = fontOf(window[id]);
        CHECK(std::wstring(font.lfFaceName) == L"Tahoma");
        CHECK(font.lfHeight == -11);
    }
    // rfind from position 0 matches only at the start: a starts-with test.
    CHECK(window.text(ControlId::lWord).rfind("Zorvane", 0) == 0);
    const LONG_PTR wordStyle = GetWindowLongPtrW(window[ControlId::lWord], GWL_STYLE);
    CHECK((wordStyle & SS_TYPEMASK) == SS_CENTER);
    CHECK((wordStyle & SS_NOPREFIX) != 0);
    CHECK((GetWindowLongPtrW(window[ControlId::lWPM], GWL_STYLE) & SS_TYPEMASK) == SS_CENTER);

    const HDC context = GetDC(window[ControlId::lWord]);
    // Sends the colour message the system sends when the label paints, with the label's own
    // context, so the text colour the handler sets can be read back.
    SendMessageW(window.form->handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                 reinterpret_cast<LPARAM>(window[ControlId::lWord]));
    CHECK(GetTextColor(context) == RGB(0, 0, 0x80));
    ReleaseDC(window[ControlId::lWord], context);
}

TEST_CASE("the sliders, the text box and the status bar start with their layout values")
{
    Window window;
    const HWND position = window[ControlId::tbM];
    CHECK(SendMessageW(position, TBM_GETRANGEMIN, 0, 0) == 1);
    CHECK(SendMessageW(position, TBM_GETRANGEMAX, 0, 0) == 1000);
    CHECK(SendMessageW(position, TBM_GETPOS, 0, 0) == 1);
    CHECK(SendMessageW(position, TBM_GETPAGESIZE, 0, 0) == 100);
    CHECK(SendMessageW(position, TBM_GETTHUMBLENGTH, 0, 0) == 10);
    // Read through the UI wrapper, since the trackbar keeps no tick frequency that can be read
    // back.
    CHECK(window.ui().tbM.Frequency() == 10);
    const LONG_PTR positionStyle = GetWindowLongPtrW(position, GWL_STYLE);
    CHECK((positionStyle & TBS_BOTH) != 0);
    CHECK((positionStyle & TBS_TOOLTIPS) == 0);
    CHECK((positionStyle & TBS_ENABLESELRANGE) == 0);
    CHECK((positionStyle & TBS_AUTOTICKS) != 0);

    const HWND speed = window[ControlId::tbSpeed];
    CHECK(SendMessageW(speed, TBM_GETRANGEMIN, 0, 0) == 200);
    CHECK(SendMessageW(speed, TBM_GETRANGEMAX, 0, 0) == 1000);
    CHECK(SendMessageW(speed, TBM_GETPOS, 0, 0) == 200);
    CHECK(SendMessageW(speed, TBM_GETPAGESIZE, 0, 0) == 10);
    CHECK(SendMessageW(speed, TBM_GETTHUMBLENGTH, 0, 0) == 15);
    CHECK(window.ui().tbSpeed.Frequency() == 50);
    const LONG_PTR speedStyle = GetWindowLongPtrW(speed, GWL_STYLE);
    CHECK((speedStyle & TBS_BOTH) == 0);
    CHECK((speedStyle & TBS_TOP) != 0);
    CHECK((speedStyle & TBS_TOOLTIPS) != 0);
    // A nonzero result means the slider made its tooltip window.
    CHECK(SendMessageW(speed, TBM_GETTOOLTIPS, 0, 0) != 0);
    // The names a screen reader speaks for the two sliders.
    CHECK(narrow(textOf(position)) == "Reading position");
    CHECK(narrow(textOf(speed)) == "Words per minute");

    const HWND text = window[ControlId::m1];
    const LONG_PTR textStyle = GetWindowLongPtrW(text, GWL_STYLE);
    CHECK((textStyle & ES_MULTILINE) != 0);
    CHECK((textStyle & ES_WANTRETURN) != 0);
    CHECK((textStyle & WS_VSCROLL) != 0);
    CHECK((textStyle & WS_HSCROLL) != 0);
    CHECK((textStyle & WS_TABSTOP) != 0);
    // The edit limit and the capacity report the same Memo constants.
    CHECK(SendMessageW(text, EM_GETLIMITTEXT, 0, 0) == static_cast<LRESULT>(Memo::Units));
    CHECK(window.ui().m1.capacity().units == std::ptrdiff_t(Memo::Units));
    CHECK(window.ui().m1.capacity().lines == std::ptrdiff_t(Memo::Lines));
    CHECK(window.ui().m1.capacity().lineLength == std::ptrdiff_t(Memo::LineLength));
    CHECK(window.memoText().empty());
    CHECK(window.text(ControlId::Label1) == "Load or paste your text here");

    const HWND status = window[ControlId::sb1];
    CHECK(SendMessageW(status, SB_ISSIMPLE, 0, 0) != 0);
    CHECK((GetWindowLongPtrW(status, GWL_STYLE) & SBARS_SIZEGRIP) == 0);
    CHECK(narrow(window.ui().sb1.SimpleText()).empty());
}

TEST_CASE("the speed label reads the speed once the window is shown")
{
    Window window({}, false);
    // Before Show the label keeps its plain caption. Show appends the current speed.
    CHECK(window.text(ControlId::lWPM) == "Words per minute");
    window.form->Show();
    CHECK(window.text(ControlId::lWPM) == "Words per minute: 200");
    // 300 equals 60000 ms divided by the 200 words per minute shown.
    CHECK(window.form->playbackState().Delay == 300);
}

TEST_CASE("each button shows its command's caption and 26-pixel glyph and executes the command")
{
    struct Row
    {
        const char *button;
        ControlId id;
        const char *command;
        const char *caption;
        int glyph;
    };
    // The glyph index does not follow row order: Play uses 3 and Pause uses 2.
    const Row rows[] = {{"btnOpen", ControlId::btnOpen, "akOpen", "Open", 0},
                        {"btnStop", ControlId::btnStop, "akStop", "Stop", 1},
                        {"SpeedButton1", ControlId::SpeedButton1, "akPlay", "Play", 3},
                        {"SpeedButton2", ControlId::SpeedButton2, "akPause", "Pause", 2}};
    for (const Row &row : rows) {
        SUBCASE(row.button)
        {
            Window window;
            const HWND button = window[row.id];
            CHECK(window.text(row.id) == row.caption);
            // No tab stop, so keyboard focus never lands on a button. The focus check after the
            // click relies on that.
            CHECK((GetWindowLongPtrW(button, GWL_STYLE) & WS_TABSTOP) == 0);

            BUTTON_IMAGELIST glyph{};
            REQUIRE(SendMessageW(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&glyph)));
            REQUIRE(glyph.himl != nullptr);
            CHECK(ImageList_GetImageCount(glyph.himl) == 1);
            int width = 0, height = 0;
            ImageList_GetIconSize(glyph.himl, &width, &height);
            CHECK(width == 26);
            CHECK(height == 26);
            CHECK(glyph.uAlign == BUTTON_IMAGELIST_ALIGN_LEFT);
            CHECK(pixelsOf(glyph.himl, 0) == pixelsOf(drawnGlyph(IDB_GLYPH_0, row.glyph, 26).get(), 0));
            // Comparing against the next glyph (3 wraps to 0) shows that the pixel comparison can
            // tell glyphs apart.
            CHECK(pixelsOf(glyph.himl, 0) != pixelsOf(drawnGlyph(IDB_GLYPH_0, (row.glyph + 1) % 4, 26).get(), 0));

            // What the click does, seen from outside: the chooser asked, the reading
            // position sent back, a word shown, a stop requested.
            const ScriptedChooser &cancelled = window.chooser;
            window.typeText(u"one two");
            // The position moves off 1, so Stop's return to 1 can be seen.
            SendMessageW(window[ControlId::tbM], TBM_SETPOS, TRUE, 5);
            SetFocus(window[ControlId::m1]);
            window.click(row.id);
            CHECK(GetFocus() == window[ControlId::m1]);
            const std::string command = row.command;
            if (command == "akOpen")
                CHECK(cancelled.asked == 1);
            if (command == "akStop")
                CHECK(window.position(ControlId::tbM) == 1);
            if (command == "akPlay")
                CHECK(window.text(ControlId::lWord) == "two");
            if (command == "akPause")
                CHECK(window.form->playbackState().StopPressed);
            // Only Open may ask the chooser; every other command must leave its count at zero.
            if (command != "akOpen")
                CHECK(cancelled.asked == 0);
        }
    }
}

TEST_CASE("a change of dots per inch lays the window out anew from the 96-dpi layout")
{
    Window window;
    RECT suggested;
    GetWindowRect(window.form->handle(), &suggested);
    suggested.right = suggested.left + 900;
    suggested.bottom = suggested.top + 700;
    // 144 dpi is 1.5 times 96. Positions are recomputed from the 96-dpi figures with halves
    // rounded up: tbM's top 123 × 1.5 = 184.5 becomes 185, and its bottom 153 × 1.5 becomes 230.
    SendMessageW(window.form->handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    CHECK(window.form->dpi() == 144);
    const RECT position = clientRectOf(window[ControlId::tbM]);
    CHECK(position.left == 11); // 7 * 1.5, rounded
    CHECK(position.top == 185);
    CHECK(position.right == 834);
    CHECK(position.bottom == 230);
    const RECT open = clientRectOf(window[ControlId::btnOpen]);
    CHECK(open.left == 9);
    CHECK(open.right == 129);
    // The fonts scale too: 48 becomes 72, and 11 × 1.5 = 16.5 becomes 17. The speed slider's thumb
    // of 15 becomes 23.
    CHECK(fontOf(window[ControlId::lWord]).lfHeight == -72);
    CHECK(fontOf(window[ControlId::m1]).lfHeight == -17);
    CHECK(SendMessageW(window[ControlId::tbSpeed], TBM_GETTHUMBLENGTH, 0, 0) == 23);
    int width = 0, height = 0;
    ImageList_GetIconSize(glyphOf(window[ControlId::btnOpen]), &width, &height);
    // 39 is the bitmap drawn for 144 dpi, not the 26-pixel glyph scaled.
    CHECK(width == 39);
    RECT frame;
    GetWindowRect(window.form->handle(), &frame);
    // The window takes exactly the size the message suggested.
    CHECK(frame.right - frame.left == 900);
    CHECK(frame.bottom - frame.top == 700);
}

TEST_CASE("the glyphs are drawn for each density, never stretched: 26, 33, 39 and 52 pixels")
{
    struct Row
    {
        UINT dpi;
        int size;
        int firstGlyph;
    };
    // Each size is 26 pixels scaled and rounded: 26 × 1.25 = 32.5 gives 33, then 39 and 52.
    const Row rows[]
        = {{96, 26, IDB_GLYPH_0}, {120, 33, IDB_GLYPH_0_33}, {144, 39, IDB_GLYPH_0_39}, {192, 52, IDB_GLYPH_0_52}};
    // Each button shows one of the four glyphs.
    struct Button
    {
        ControlId id;
        int glyph;
    };
    const Button buttons[] = {
        {ControlId::btnOpen, 0}, {ControlId::btnStop, 1}, {ControlId::SpeedButton2, 2}, {ControlId::SpeedButton1, 3}};
    for (const Row &row : rows) {
        CAPTURE(row.dpi);
        // A new window for each density, changed from 96 only when the row asks for it.
        Window window;
        if (row.dpi != 96)
            changeDpi(window, row.dpi);
        for (const Button &button : buttons) {
            const int glyph = button.glyph;
            CAPTURE(glyph);
            const HIMAGELIST shown = glyphOf(window[button.id]);
            int width = 0, height = 0;
            ImageList_GetIconSize(shown, &width, &height);
            CHECK(width == row.size);
            CHECK(height == row.size);
            // The bitmap in the resources is drawn at the size itself, and the button shows it as it is.
            CHECK(pixelsOf(shown, 0) == pixelsOf(drawnGlyph(row.firstGlyph, glyph, row.size).get(), 0));
        }
    }
}
