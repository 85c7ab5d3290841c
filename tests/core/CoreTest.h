#pragma once

// What every suite of the core includes: doctest, readable values for the core's UTF-16
// text and its clock, and a few small helpers.

#include "Unicode.h"

#include <doctest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CoreTest {

// What a terminal would show wrongly or not at all: controls, a lone surrogate, the
// invisible no-break space, byte-order mark and line separators, the noncharacters.
inline bool needsEscape(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0xA0) || Unicode::isSurrogate(code) || code == 0x2028
        || code == 0x2029 || code == 0xFEFF || code == 0xFFFE || code == 0xFFFF;
}

// The text in double quotes as UTF-8, with \uXXXX for what needsEscape.
inline std::string quoted(std::u16string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t code = Unicode::codePointAt(text, i);
        if (code > 0xFFFF)
            ++i;
        if (code == u'"' || code == u'\\') {
            out += '\\';
            out += char(code);
        } else if (needsEscape(code)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(code));
            out += escape;
        } else {
            Unicode::appendUtf8(out, code);
        }
    }
    return out + "\"";
}

// An ASCII string as UTF-16: numbers and the like in expected texts.
inline std::u16string ascii(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

inline std::u16string number(long long value)
{
    return ascii(std::to_string(value));
}

// The message of the Exception (a class with message()) that `action` throws, nothing when
// it throws none: a failure becomes a compared value instead of ending the test case.
template<class Exception, class Action>
std::optional<std::u16string> messageThrown(Action &&action)
{
    try {
        action();
    } catch (const Exception &exception) {
        return std::u16string(exception.message());
    }
    return std::nullopt;
}

inline long long milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

} // namespace CoreTest

namespace doctest {

template<>
struct StringMaker<std::u16string_view>
{
    static String convert(std::u16string_view text)
    {
        const std::string shown = CoreTest::quoted(text);
        return String(shown.data(), static_cast<String::size_type>(shown.size()));
    }
};

template<>
struct StringMaker<std::u16string>
{
    static String convert(const std::u16string &text) { return StringMaker<std::u16string_view>::convert(text); }
};

// A literal compared as it stands: u"text" on either side of ==.
template<std::size_t N>
struct StringMaker<char16_t[N]>
{
    static String convert(const char16_t (&text)[N])
    {
        return StringMaker<std::u16string_view>::convert(std::u16string_view(text, N - 1));
    }
};

template<>
struct StringMaker<const char16_t *>
{
    static String convert(const char16_t *text)
    {
        return text ? StringMaker<std::u16string_view>::convert(text) : String("nullptr");
    }
};

template<>
struct StringMaker<char16_t>
{
    static String convert(char16_t unit)
    {
        char shown[24];
        std::snprintf(shown, sizeof shown, "U+%04X", static_cast<unsigned>(unit));
        return shown;
    }
};

template<class T>
struct StringMaker<std::optional<T>>
{
    static String convert(const std::optional<T> &value) { return value ? toString(*value) : String("nothing"); }
};

template<>
struct StringMaker<std::vector<std::u16string>>
{
    static String convert(const std::vector<std::u16string> &texts)
    {
        std::string shown = "{";
        for (std::size_t i = 0; i < texts.size(); ++i)
            shown += (i ? ", " : "") + CoreTest::quoted(texts[i]);
        shown += "}";
        return String(shown.data(), static_cast<String::size_type>(shown.size()));
    }
};

template<>
struct StringMaker<std::chrono::steady_clock::duration>
{
    static String convert(std::chrono::steady_clock::duration duration)
    {
        const std::string shown = std::to_string(std::chrono::duration<double, std::milli>(duration).count()) + " ms";
        return String(shown.data(), static_cast<String::size_type>(shown.size()));
    }
};

template<>
struct StringMaker<std::chrono::steady_clock::time_point>
{
    static String convert(std::chrono::steady_clock::time_point time)
    {
        return "clock at " + StringMaker<std::chrono::steady_clock::duration>::convert(time.time_since_epoch());
    }
};

} // namespace doctest
