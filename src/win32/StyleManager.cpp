#include "StyleManager.h"

#include "Application.h"
#include "Wide.h"

#include <cwctype>

namespace {

std::optional<Skin> &activeStyle()
{
    static std::optional<Skin> style;
    return style;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<COLORREF> colourOf(std::string_view text)
{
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
        value = value << 4 | static_cast<unsigned>(nibble);
    }
    return RGB((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

// The resource's bytes, or nothing when the program has no such style.
std::optional<std::string_view> styleResource(std::u16string_view name)
{
    const HMODULE module = GetModuleHandleW(nullptr);
    const std::u16string resource = TStyleManager::resourceName(name);
    const HRSRC found = resource.empty() ? nullptr : FindResourceW(module, wide(resource), L"STYLE");
    const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const void *bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return std::nullopt;
    return std::string_view(static_cast<const char *>(bytes), SizeofResource(module, found));
}

} // namespace

COLORREF Skin::operator[](std::string_view role) const
{
    const auto colour = colours.find(role);
    return colour != colours.end() ? colour->second : GetSysColor(COLOR_BTNFACE);
}

std::optional<Skin> Skin::parse(std::string_view text)
{
    Skin skin;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        const auto equals = line.find('=');
        const auto colour
            = equals == std::string_view::npos ? std::nullopt : colourOf(trimmed(line.substr(equals + 1)));
        const std::string_view role = trimmed(line.substr(0, equals));
        if (!colour || role.empty())
            return std::nullopt;
        skin.colours.insert_or_assign(std::string(role), *colour);
    }
    return skin;
}

bool TStyleManager::TrySetStyle(std::u16string_view name, bool showErrorDialog)
{
    const auto resource = styleResource(name);
    std::optional<Skin> skin = resource ? Skin::parse(*resource) : std::nullopt;
    if (!skin) {
        if (showErrorDialog)
            Application::errorReport().reportMissingStyle(name);
        return false;
    }
    activeStyle() = std::move(skin);
    return true;
}

const Skin *TStyleManager::ActiveStyle()
{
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
        if (character != u' ')
            resource += static_cast<char16_t>(std::towupper(static_cast<wint_t>(character)));
    }
    return resource;
}
