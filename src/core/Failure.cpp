#include "Failure.h"

Failure::Failure(std::u16string message)
    : std::runtime_error(toUtf8(message))
    , m_message(std::move(message))
{
}

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendUtf8(std::string &out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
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

void appendUtf16(std::u16string &out, char32_t code)
{
    if (code < 0x10000) {
        out += char16_t(code);
    } else {
        out += char16_t(0xD800 + ((code - 0x10000) >> 10));
        out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
}

} // namespace

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (isHighSurrogate(code) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (isHighSurrogate(code) || isLowSurrogate(code))
            code = Replacement;
        appendUtf8(out, code);
    }
    return out;
}

// Lenient on purpose: this reads the program's own strings and the system's messages,
// not the user's files, which the text decoding reads strictly.
std::u16string fromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        int trail = lead < 0x80 ? 0 : lead >= 0xF8 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        const int length = trail;
        char32_t code = trail == 0 ? lead : trail == 1 ? (lead & 0x1F) : trail == 2 ? (lead & 0x0F) : (lead & 0x07);
        for (; trail > 0; --trail) {
            if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                break;
            code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
        }
        // An overlong form is ill-formed too: C0 AF is no slash.
        constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
        if (trail != 0 || code > 0x10FFFF || isHighSurrogate(code) || isLowSurrogate(code)
            || (length > 0 && code < Least[length]))
            code = Replacement;
        appendUtf16(out, code);
    }
    return out;
}
