#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

// The core's text is char16_t, the system's is wchar_t: both are UTF-16 code units on
// Windows, so a string passes between them as it is, through these casts alone.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t holds UTF-16 on Windows");

// The text's code units for a call of the system. Null-terminated when the text is: a
// std::u16string or a literal, not a view cut out of something longer.
inline const wchar_t *wide(std::u16string_view text)
{
    return reinterpret_cast<const wchar_t *>(text.data());
}

// A buffer the system writes into.
inline wchar_t *wide(std::u16string &text)
{
    return reinterpret_cast<wchar_t *>(text.data());
}

inline std::u16string fromWide(const wchar_t *text, std::size_t size)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text), size);
}

inline std::u16string fromWide(std::wstring_view text)
{
    return fromWide(text.data(), text.size());
}

// The window's text as it stands now.
inline std::u16string windowText(HWND window)
{
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)), u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, wide(text), static_cast<int>(text.size()) + 1)));
    return text;
}
