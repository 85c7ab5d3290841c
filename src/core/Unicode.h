#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The program's text is UTF-16 code units; the messages of the standard library and of the
// system come as UTF-8, and so do the user's files most often.
namespace Unicode {

constexpr char16_t Replacement = 0xFFFD;

constexpr bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr bool isSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// Whether a surrogate pair starts at `index`.
constexpr bool isPairAt(std::u16string_view text, std::size_t index)
{
    return index + 1 < text.size() && isHighSurrogate(text[index]) && isLowSurrogate(text[index + 1]);
}

// The code point that starts at `index`: a surrogate pair's, else the code unit as it
// stands, a lone surrogate included.
constexpr char32_t codePointAt(std::u16string_view text, std::size_t index)
{
    if (isPairAt(text, index))
        return 0x10000 + ((char32_t(text[index]) - 0xD800) << 10) + (char32_t(text[index + 1]) - 0xDC00);
    return text[index];
}

// The two halves of a code point above U+FFFF.
constexpr char16_t highSurrogate(char32_t code)
{
    return char16_t(0xD800 + ((code - 0x10000) >> 10));
}

constexpr char16_t lowSurrogate(char32_t code)
{
    return char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
}

void appendUtf8(std::string &out, char32_t code);

enum class OnError { Replace, Stop };

// Strict UTF-8 to UTF-16 code units, each handed to `put`: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF, no sequence cut short. With OnError::Replace each
// maximal ill-formed subsequence (at most 3 bytes) becomes one U+FFFD, as the Unicode
// Standard recommends; with OnError::Stop the first one ends the decoding and the result
// is false. A U+FEFF is text like any other.
template<class Put>
bool decodeUtf8(std::string_view bytes, OnError onError, Put &&put)
{
    auto p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto end = p + bytes.size();

    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) {
            put(char16_t(lead));
            continue;
        }
        int trail = 0;
        char32_t code = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            code = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0; // overlong below U+0800
            else if (lead == 0xED)
                high = 0x9F; // U+D800..U+DFFF
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            code = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90; // overlong below U+10000
            else if (lead == 0xF4)
                high = 0x8F; // above U+10FFFF
        }

        bool wellFormed = trail > 0;
        for (int i = 0; wellFormed && i < trail; ++i) {
            if (p == end || *p < low || *p > high) {
                wellFormed = false;
            } else {
                code = (code << 6) | (*p++ & 0x3F);
                low = 0x80;
                high = 0xBF;
            }
        }

        if (!wellFormed) {
            if (onError == OnError::Stop)
                return false;
            put(Replacement);
        } else if (code >= 0x10000) {
            put(highSurrogate(code));
            put(lowSurrogate(code));
        } else {
            put(char16_t(code));
        }
    }
    return true;
}

} // namespace Unicode

// UTF-16 to UTF-8 and back; a lone surrogate, or an ill-formed byte sequence, becomes U+FFFD.
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);
