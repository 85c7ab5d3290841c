/*
 * Converts between UTF-16 code units and UTF-8, writing U+FFFD for lone surrogates and ill-formed
 * bytes.
 */
#include "Unicode.h"

namespace Unicode {

void appendUtf8(std::string &out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        // Two bytes below U+0800: U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace Unicode

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t code = Unicode::codePointAt(text, i);
        // A surrogate pair yields a code point above U+FFFF, so its low half is skipped too.
        if (code > 0xFFFF)
            ++i;
        Unicode::appendUtf8(out, Unicode::isSurrogate(code) ? Unicode::Replacement : code);
    }
    return out;
}

std::u16string fromUtf8(std::string_view text)
{
    std::u16string out;
    // Each input byte yields at most one code unit, so this reserve is enough.
    out.reserve(text.size());
    Unicode::decodeUtf8(text, Unicode::OnError::Replace, [&out](char16_t unit) { out += unit; });
    return out;
}
