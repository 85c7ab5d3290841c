/*
 * Turns a skin's colour file, carried as a STYLE resource, into SkinColours and holds the applied
 * one for the whole program. TrySetStyle finds the resource bytes through styleResource and parses
 * them with SkinColours::parse. Only on success does it replace the style that ActiveStyle hands
 * out. parse sets fields by name through the Roles table and a parallel list of flags that catches
 * repeated and missing roles. useSystemStyle empties the shared style, so ActiveStyle gives null
 * again.
 */
#include "StyleManager.h"

#include "Application.h"
#include "Failure.h"
#include "Strings.h"
#include "Unicode.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <optional>
#include <string>

namespace {

std::optional<SkinColours> &activeStyle()
{
    // One style shared by all callers, made on first use; empty means the system's look.
    static std::optional<SkinColours> style;
    return style;
}

// Lets parse set a field it finds by name: field returns a reference to that member of the
// SkinColours passed in.
struct Role
{
    std::string_view name;
    COLORREF &(*field)(SkinColours &colours);
};

// The name of each role is its field's, written once.
// clang-format off
#define ROLE(path) Role{#path, [](SkinColours &colours) -> COLORREF & { return colours.path; }}
// clang-format on
constexpr std::array Roles = {
    ROLE(window.top),
    ROLE(window.middle),
    ROLE(window.bottom),
    ROLE(window.text),
    ROLE(word.text),
    ROLE(word.top),
    ROLE(word.bottom),
    ROLE(word.border),
    ROLE(edit.text),
    ROLE(edit.background),
    ROLE(button.text),
    ROLE(button.top),
    ROLE(button.upper),
    ROLE(button.lower),
    ROLE(button.bottom),
    ROLE(button.border),
    ROLE(button.hot.top),
    ROLE(button.hot.upper),
    ROLE(button.hot.lower),
    ROLE(button.hot.bottom),
    ROLE(button.hot.border),
    ROLE(button.pressed.top),
    ROLE(button.pressed.middle),
    ROLE(button.pressed.bottom),
    ROLE(button.pressed.border),
    ROLE(channel.done.top),
    ROLE(channel.done.bottom),
    ROLE(channel.done.border),
    ROLE(channel.rest.top),
    ROLE(channel.rest.bottom),
    ROLE(channel.rest.border),
    ROLE(thumb.top),
    ROLE(thumb.middle),
    ROLE(thumb.bottom),
    ROLE(thumb.border),
    ROLE(thumb.hot.top),
    ROLE(thumb.hot.middle),
    ROLE(thumb.hot.bottom),
    ROLE(thumb.hot.border),
    ROLE(thumb.focus.border),
    ROLE(tick),
    ROLE(status.text),
    ROLE(status.top),
    ROLE(status.bottom),
    ROLE(status.border),
    ROLE(tip.text),
    ROLE(tip.background),
};
#undef ROLE

std::string_view trimmed(std::string_view text)
{
    // Carriage returns are stripped too, so a file with CRLF line ends parses like one with LF. A
    // string of blanks alone gives an empty view.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<COLORREF> colourOf(std::string_view text)
{
    // Only '#' followed by exactly six hex digits, in either case, is accepted.
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    unsigned value = 0;
    for (const char digit : text.substr(1)) {
        const auto nibble = digit >= '0' && digit <= '9' ? digit - '0'
            : digit >= 'a' && digit <= 'f'               ? digit - 'a' + 10
            : digit >= 'A' && digit <= 'F'               ? digit - 'A' + 10
                                                         : -1;
        if (nibble < 0)
            return std::nullopt;
        // Example: "#1A2B3C" builds 0x1A2B3C over six digits, and the next line splits it into
        // RGB(0x1A, 0x2B, 0x3C).
        value = value << 4 | static_cast<unsigned>(nibble);
    }
    return RGB((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

std::u16string quoted(std::string_view text)
{
    return u"'" + fromUtf8(text) + u"'";
}

std::u16string lineNumber(int line)
{
    return u"line " + fromUtf8(std::to_string(line));
}

// The resource's bytes, or nothing when the program has no such style.
std::optional<std::string_view> styleResource(std::u16string_view name)
{
    const HMODULE module = GetModuleHandleW(nullptr);
    const std::u16string resource = TStyleManager::resourceName(name);
    // An empty resource name, from a name of spaces alone, is not looked up and counts as no such
    // style.
    const HRSRC found = resource.empty() ? nullptr : FindResourceW(module, wide(resource), L"STYLE");
    const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const void *bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return std::nullopt;
    // The view's length comes from SizeofResource, not from any terminator in the bytes.
    return std::string_view(static_cast<const char *>(bytes), SizeofResource(module, found));
}

} // namespace

SkinColours SkinColours::parse(std::string_view text)
{
    SkinColours colours{};
    // given[i] records whether Roles[i] has been set, so its index must match the table's.
    std::array<bool, Roles.size()> given{};
    // number counts every line, blank and comment ones included, so each error names the file's
    // own line.
    for (int number = 1; !text.empty(); ++number) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A last line with no newline is still read, and the text then becomes empty, which ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        const auto equals = line.find('=');
        // The name is what comes before the first '=', the colour what comes after. A line without
        // '=' gets no colour and falls to the same error as a malformed colour.
        const auto colour
            = equals == std::string_view::npos ? std::nullopt : colourOf(trimmed(line.substr(equals + 1)));
        const std::string_view name = trimmed(line.substr(0, equals));
        if (!colour || name.empty())
            throw Failure(lineNumber(number) + u" is not role=#rrggbb");
        // Names compare exactly, so case and spelling must match the field path as written in the
        // table.
        const auto role = std::find_if(Roles.begin(), Roles.end(), [name](const Role &r) { return r.name == name; });
        if (role == Roles.end())
            throw Failure(lineNumber(number) + u": " + quoted(name) + u" is no role");
        bool &seen = given[static_cast<std::size_t>(role - Roles.begin())];
        if (seen)
            throw Failure(lineNumber(number) + u": " + quoted(name) + u" is given twice");
        seen = true;
        role->field(colours) = *colour;
    }
    // Missing roles are checked in table order and only the first is reported; an empty file
    // reports window.top.
    for (std::size_t index = 0; index < Roles.size(); ++index) {
        if (!given[index])
            throw Failure(u"the role " + quoted(Roles[index].name) + u" is missing");
    }
    return colours;
}

bool TStyleManager::TrySetStyle(std::u16string_view name, bool showErrorDialog)
{
    const auto resource = styleResource(name);
    if (!resource) {
        if (showErrorDialog)
            Application::errorReport().reportMissingStyle(name);
        return false;
    }
    try {
        // The style is assigned only after parse returns, so a file at fault leaves the applied
        // style as it was.
        activeStyle() = SkinColours::parse(*resource);
    } catch (const Failure &failure) {
        if (showErrorDialog)
            Application::errorReport().reportMessage(u"Style '" + std::u16string(name) + u"': " + failure.message());
        return false;
    }
    return true;
}

const SkinColours *TStyleManager::ActiveStyle()
{
    // The pointer refers into the shared optional, not a copy, so a later successful TrySetStyle
    // changes what it sees.
    return activeStyle() ? &*activeStyle() : nullptr;
}

void TStyleManager::useSystemStyle()
{
    activeStyle().reset();
}

std::u16string TStyleManager::resourceName(std::u16string_view name)
{
    std::u16string resource;
    for (const char16_t character : name) {
        // Only plain spaces are dropped, and each remaining code unit is upper-cased on its own:
        // "Dark mode" gives "DARKMODE".
        if (character != u' ')
            resource += static_cast<char16_t>(std::towupper(static_cast<wint_t>(character)));
    }
    return resource;
}
