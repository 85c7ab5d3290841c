#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// A skin's colours, one a role, each role named as its field is ("button.hot.upper" is
// button.hot.upper). A fill is a gradient from top to bottom through its stops, with a border.
struct SkinColours
{
    struct TwoStopFill
    {
        COLORREF top, bottom, border;
    };
    struct ThreeStopFill
    {
        COLORREF top, middle, bottom, border;
    };
    // Two halves, each a gradient, meeting at upper and lower.
    struct FourStopFill
    {
        COLORREF top, upper, lower, bottom, border;
    };
    struct TextOn
    {
        COLORREF text, background;
    };

    // The window's background, top to bottom; labels.
    struct
    {
        COLORREF top, middle, bottom, text;
    } window;
    // The word display's pane and its word.
    struct : TwoStopFill
    {
        COLORREF text;
    } word;
    TextOn edit; // the text box
    // Under the mouse (hot) and held down (pressed).
    struct : FourStopFill
    {
        COLORREF text;
        FourStopFill hot;
        ThreeStopFill pressed;
    } button;
    // A track bar's groove before the thumb (done) and after it (rest).
    struct
    {
        TwoStopFill done, rest;
    } channel;
    // Under the mouse or dragged (hot), and the border of the focused track bar's thumb.
    struct : ThreeStopFill
    {
        ThreeStopFill hot;
        struct
        {
            COLORREF border;
        } focus;
    } thumb;
    COLORREF tick;
    struct : TwoStopFill
    {
        COLORREF text;
    } status;
    TextOn tip; // the speed slider's value tip

    // A skin's file (resources/windows/<name>.style, in the program's resources as type
    // STYLE under the name upper-cased without spaces) holds one `role=#rrggbb` line for each
    // role and nothing else but blank lines and lines starting with ';'. Throws a Failure
    // that names the line or the role at fault: a line that is not `role=#rrggbb`, a role
    // that is no field, given twice or missing.
    static SkinColours parse(std::string_view text);
};

// Visual styles carried in the program's resources. The applied one is the look of every
// window made after it; until one is applied, or when one cannot be found, the program
// keeps the system's look.
class TStyleManager
{
public:
    // Applies the named style. A style that cannot be found is reported ("Style '<name>' not
    // found", with a Close button) when showErrorDialog is set, a style file at fault with
    // what is wrong in it.
    static bool TrySetStyle(std::u16string_view name, bool showErrorDialog = true);

    // The applied style, or nothing for the system's look.
    static const SkinColours *ActiveStyle();
    static void useSystemStyle();

    // "Smokey Quartz Kamri" -> "SMOKEYQUARTZKAMRI"
    static std::u16string resourceName(std::u16string_view name);
};
