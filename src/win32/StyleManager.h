#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

// A skin's colours, by role. Its file (resources/windows/<name>.style, in the program's
// resources as type STYLE under the name upper-cased without spaces) holds one
// `role=#rrggbb` line a role; blank lines and lines starting with ';' are left out.
//
//   window.top, window.middle, window.bottom   the window's background, top to bottom
//   window.text                                labels
//   word.text, word.top, word.bottom, word.border     the word display's pane
//   edit.text, edit.background                 the text box
//   button.text, button.top, button.upper, button.lower, button.bottom, button.border
//   button.hot.top, .upper, .lower, .bottom, .border      under the mouse
//   button.pressed.top, .middle, .bottom, .border         held down
//   channel.done.top, .bottom, .border         a track bar's groove before the thumb
//   channel.rest.top, .bottom, .border         and after it
//   thumb.top, thumb.middle, thumb.bottom, thumb.border
//   thumb.hot.top, .middle, .bottom, .border   under the mouse or dragged
//   thumb.focus.border                         the thumb of the focused track bar
//   tick                                       tick marks
//   status.text, status.top, status.bottom, status.border
//   tip.text, tip.background                   the speed slider's value tip
struct Skin
{
    std::map<std::string, COLORREF, std::less<>> colours;

    // The role's colour; a role the file lacks is button face grey.
    COLORREF operator[](std::string_view role) const;

    // Nothing when a line is not `role=#rrggbb`.
    static std::optional<Skin> parse(std::string_view text);
};

// Visual styles carried in the program's resources. The applied one is the look of every
// window made after it; until one is applied, or when one cannot be found, the program
// keeps the system's look.
class TStyleManager
{
public:
    // Applies the named style. A style that cannot be found is reported ("Style '<name>' not
    // found", with a Close button) when showErrorDialog is set.
    static bool TrySetStyle(std::u16string_view name, bool showErrorDialog = true);

    // The applied style, or nothing for the system's look.
    static const Skin *ActiveStyle();
    static void useSystemStyle();

    // "Smokey Quartz Kamri" -> "SMOKEYQUARTZKAMRI"
    static std::u16string resourceName(std::u16string_view name);
};
