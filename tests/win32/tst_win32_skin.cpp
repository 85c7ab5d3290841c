// The skin: its roles and colours from the program's resources, readable text on every
// ground, the style file's rules, and the skinned window as the plain one.
#include "Contrast.h"
#include "Failure.h"
#include "StyleManager.h"
#include "Unicode.h"
#include "WindowTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The contrast ratio works on the red, green and blue parts of each COLORREF, taken apart here.
double contrast(COLORREF a, COLORREF b)
{
    return Contrast::ratio({GetRValue(a), GetGValue(a), GetBValue(a)}, {GetRValue(b), GetGValue(b), GetBValue(b)});
}

// Every role of a skin, by its name in a style file.
const char *const SkinRoles[] = {"window.top",
                                 "window.middle",
                                 "window.bottom",
                                 "window.text",
                                 "word.text",
                                 "word.top",
                                 "word.bottom",
                                 "word.border",
                                 "edit.text",
                                 "edit.background",
                                 "button.text",
                                 "button.top",
                                 "button.upper",
                                 "button.lower",
                                 "button.bottom",
                                 "button.border",
                                 "button.hot.top",
                                 "button.hot.upper",
                                 "button.hot.lower",
                                 "button.hot.bottom",
                                 "button.hot.border",
                                 "button.pressed.top",
                                 "button.pressed.middle",
                                 "button.pressed.bottom",
                                 "button.pressed.border",
                                 "channel.done.top",
                                 "channel.done.bottom",
                                 "channel.done.border",
                                 "channel.rest.top",
                                 "channel.rest.bottom",
                                 "channel.rest.border",
                                 "thumb.top",
                                 "thumb.middle",
                                 "thumb.bottom",
                                 "thumb.border",
                                 "thumb.hot.top",
                                 "thumb.hot.middle",
                                 "thumb.hot.bottom",
                                 "thumb.hot.border",
                                 "thumb.focus.border",
                                 "tick",
                                 "status.text",
                                 "status.top",
                                 "status.bottom",
                                 "status.border",
                                 "tip.text",
                                 "tip.background"};

// A style file with a line for each role, each in a colour of its own: the role's index.
std::string styleWithEveryRole()
{
    std::string style;
    for (std::size_t index = 0; index < std::size(SkinRoles); ++index) {
        char colour[8];
        // "#%06zx" needs eight bytes: '#', six hex digits and the terminator. Counting starts at
        // 1, so no role gets #000000; the first role, window.top, is #000001 and the 47th is
        // #00002f.
        std::snprintf(colour, sizeof colour, "#%06zx", index + 1);
        style.append(SkinRoles[index]).append("=").append(colour).append("\n");
    }
    return style;
}

// The message of the Failure that parsing the text throws, or nothing when it parses.
std::optional<std::string> parseFailure(std::string_view text)
{
    try {
        SkinColours::parse(text);
    } catch (const Failure &failure) {
        // The Failure's message is turned into UTF-8 so the tests can compare it with plain string
        // literals.
        return toUtf8(failure.message());
    }
    return std::nullopt;
}

} // namespace

TEST_CASE("the skin travels in the program's resources, with every role, its texts readable")
{
    // The recorder catches every message box that appears while the style is applied, and the
    // check below expects none.
    BoxRecorder recorder;
    // Parsed once here: a role missing from the file, or one it names that the skin lacks,
    // would have failed.
    REQUIRE(TStyleManager::TrySetStyle(u"Smokey Quartz Kamri"));
    // This pointer is only used after TrySetStyle has succeeded.
    const SkinColours &skin = *TStyleManager::ActiveStyle();
    CHECK(recorder.boxes.empty());
    // The light smoky grey of the Linux skin.
    CHECK(skin.window.middle == RGB(0xe0, 0xdf, 0xdc));
    CHECK(skin.word.text == RGB(0x00, 0x00, 0x80));

    struct Colour
    {
        const char *role;
        COLORREF value;
    };
    struct Pair
    {
        Colour text;
        std::vector<Colour> backgrounds;
    };
    // Each text colour is listed with every ground it is painted on, so each pair can be checked
    // on its own.
    const Pair pairs[] = {
        {{"window.text", skin.window.text},
         {{"window.top", skin.window.top},
          {"window.middle", skin.window.middle},
          {"window.bottom", skin.window.bottom}}},
        {{"word.text", skin.word.text}, {{"word.top", skin.word.top}, {"word.bottom", skin.word.bottom}}},
        {{"edit.text", skin.edit.text}, {{"edit.background", skin.edit.background}}},
        {{"button.text", skin.button.text},
         {{"button.top", skin.button.top},
          {"button.upper", skin.button.upper},
          {"button.lower", skin.button.lower},
          {"button.bottom", skin.button.bottom},
          {"button.hot.top", skin.button.hot.top},
          {"button.hot.bottom", skin.button.hot.bottom},
          {"button.pressed.top", skin.button.pressed.top},
          {"button.pressed.middle", skin.button.pressed.middle},
          {"button.pressed.bottom", skin.button.pressed.bottom}}},
        {{"status.text", skin.status.text}, {{"status.top", skin.status.top}, {"status.bottom", skin.status.bottom}}},
        {{"tip.text", skin.tip.text}, {{"tip.background", skin.tip.background}}},
    };
    for (const Pair &pair : pairs) {
        for (const Colour &background : pair.backgrounds) {
            CAPTURE(pair.text.role);
            CAPTURE(background.role);
            // 4.5:1 is the WCAG contrast minimum for normal-sized text; CAPTURE names the two
            // roles of any pair that falls short.
            CHECK(contrast(pair.text.value, background.value) >= 4.5);
        }
    }
    // The system style is put back so that later tests start from the plain look.
    TStyleManager::useSystemStyle();
}

TEST_CASE("a style file that is not role=#rrggbb lines is no style")
{
    const std::string every = styleWithEveryRole();
    SUBCASE("comments, blank lines, CR LF and spaces around the parts")
    {
        CHECK_FALSE(parseFailure("; a comment\n\n" + every));
        std::string spaced = every;
        // The replaced text is exactly 20 characters, the line for window.text, the fourth role,
        // whose colour is #000004. The new line adds spaces and a CR before the LF, and must still
        // parse to its colour.
        spaced.replace(spaced.find("window.text=#000004\n"), 20, "window.text = #262422\r\n");
        CHECK(SkinColours::parse(spaced).window.text == RGB(0x26, 0x24, 0x22));
    }
    SUBCASE("each role reaches a field of its own")
    {
        const SkinColours colours = SkinColours::parse(every);
        // The size check proves the struct holds nothing but the 47 colours, so copying it into an
        // array of 47 COLORREFs covers every field.
        static_assert(sizeof colours == std::size(SkinRoles) * sizeof(COLORREF), "one colour a role, nothing else");
        COLORREF fields[std::size(SkinRoles)];
        std::memcpy(fields, &colours, sizeof fields);
        std::sort(std::begin(fields), std::end(fields));
        // Once sorted, no two neighbours are equal, so every role's colour landed in a different
        // field.
        CHECK(std::adjacent_find(std::begin(fields), std::end(fields)) == std::end(fields));
        // The smallest value is #000001, the first role's colour, so no field was left at zero.
        CHECK(fields[0] == RGB(0, 0, 1)); // no field left unset
        // button.hot.upper is the 18th role, so the file gave it #000012, which is blue 18.
        CHECK(colours.button.hot.upper == RGB(0, 0, 18));
        CHECK(colours.thumb.focus.border == RGB(0, 0, 40));
        CHECK(colours.tip.background == RGB(0, 0, 47));
    }
    SUBCASE("a line that is not role=#rrggbb")
    {
        for (const char *line :
             {"window.text=#26242", "window.text=262422", "=#262422", "window.text #262422", "window.text=#26242g"}) {
            CAPTURE(line);
            CHECK(parseFailure(every + line) == "line 48 is not role=#rrggbb");
        }
    }
    SUBCASE("a role the skin lacks, or one given twice")
    {
        CHECK(parseFailure("windw.top=#ebeae8\n" + every) == "line 1: 'windw.top' is no role");
        CHECK(parseFailure(every + "tick=#6a665f") == "line 48: 'tick' is given twice");
    }
    SUBCASE("each role missing in turn")
    {
        for (const char *role : SkinRoles) {
            CAPTURE(role);
            std::string style;
            for (const char *other : SkinRoles) {
                // Comparing pointers works because both loops walk the same array, so exactly one
                // role is left out each time.
                if (other != role)
                    style.append(other).append("=#262422\n");
            }
            // The style still has 46 well-formed lines, so the only failure left is the role that
            // is missing.
            CHECK(parseFailure(style) == "the role '" + std::string(role) + "' is missing");
        }
    }
}

TEST_CASE("the skinned window paints and plays as the plain one")
{
    REQUIRE(TStyleManager::TrySetStyle(u"Smokey Quartz Kamri"));
    {
        // The window lives in this block so it is destroyed before the system style is restored at
        // the end of the test.
        Window window;
        // UpdateWindow paints the window straight away, so the skinned painting runs before
        // playback starts.
        UpdateWindow(window.form->handle());
        window.slide(ControlId::tbSpeed, 1000);
        window.typeText(TwentyUnits);
        WordWatcher watcher(window[ControlId::lWord]);
        window.click(ControlId::SpeedButton1);
        // The skinned window plays TwentyUnits as the same three words the plain one does.
        CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta", "gamma"});

        const SkinColours &skin = *TStyleManager::ActiveStyle();
        // A pixel matches a role's colour if each channel is within 3 of it.
        auto alike = [](COLORREF a, COLORREF b) {
            return std::abs(GetRValue(a) - GetRValue(b)) <= 3 && std::abs(GetGValue(a) - GetGValue(b)) <= 3
                && std::abs(GetBValue(a) - GetBValue(b)) <= 3;
        };
        // The word pane's own colours just below its border, the window's at its top.
        RedrawWindow(window.form->handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const HDC word = GetDC(window[ControlId::lWord]);
        CHECK(alike(GetPixel(word, 8, 2), skin.word.top));
        ReleaseDC(window[ControlId::lWord], word);
        const HDC form = GetDC(window.form->handle());
        CHECK(alike(GetPixel(form, 2, 1), skin.window.top));
        ReleaseDC(window.form->handle(), form);

        // The colours the controls are told to paint in.
        const HDC context = GetDC(window[ControlId::m1]);
        // The form is sent WM_CTLCOLOREDIT directly with the edit's device context, and the
        // colours its handler sets on that context are read back.
        SendMessageW(window.form->handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(context),
                     reinterpret_cast<LPARAM>(window[ControlId::m1]));
        CHECK(GetTextColor(context) == skin.edit.text);
        CHECK(GetBkColor(context) == skin.edit.background);
        // The same context is reused for a label, whose text should take the window's text colour.
        SendMessageW(window.form->handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                     reinterpret_cast<LPARAM>(window[ControlId::Label1]));
        CHECK(GetTextColor(context) == skin.window.text);
        ReleaseDC(window[ControlId::m1], context);
        // The trackbar's tooltip control is asked for its background colour, which should be the
        // skin's tip ground.
        const auto tip = reinterpret_cast<HWND>(SendMessageW(window[ControlId::tbSpeed], TBM_GETTOOLTIPS, 0, 0));
        CHECK(static_cast<COLORREF>(SendMessageW(tip, TTM_GETTIPBKCOLOR, 0, 0)) == skin.tip.background);
    }
    TStyleManager::useSystemStyle();
}
