#include "TextDecoding.h"

#include "Unicode.h"

#include <limits>

namespace TextDecoding {

namespace {

// Collects the code units of a text with every line break written as CR LF, whether the
// file has CR LF, a lone CR or a lone LF. Decoding and line breaks go in one pass into one
// buffer: on large files the cost is mostly in the memory touched.
class TextWriter
{
public:
    // More than `room` code units, more lines, a longer line or a layout that costs more than
    // `capacity` allows is a text too large for the text box.
    TextWriter(std::size_t room, const TextCapacity &capacity)
        : m_text(room, u'\0')
        , m_begin(m_text.data())
        , m_out(m_begin)
        , m_lineStart(m_begin)
        , m_end(m_begin + room)
        , m_capacity(capacity)
    {
        restart();
    }

    void put(char16_t unit)
    {
        if (unit > u'\r' || (unit != u'\r' && unit != u'\n')) {
            m_afterCr = false;
            makeRoom(1);
            if (--m_lineLeft < 0)
                throw textTooLarge();
            *m_out++ = unit;
        } else if (unit == u'\n' && m_afterCr) {
            m_afterCr = false; // the LF of a CR LF, written with the CR
        } else {
            m_afterCr = unit == u'\r';
            makeRoom(2);
            if (--m_breaksLeft < 0)
                throw textTooLarge();
            m_lineLeft = m_capacity.lineLength;
            lineEnded();
            *m_out++ = u'\r';
            *m_out++ = u'\n';
            m_lineStart = m_out;
        }
    }

    void restart()
    {
        m_out = m_begin;
        m_lineStart = m_begin;
        m_afterCr = false;
        m_breaksLeft = m_capacity.lines - 1;
        m_lineLeft = m_capacity.lineLength;
        m_cost = 0;
    }

    std::u16string take()
    {
        lineEnded();
        m_text.resize(static_cast<std::size_t>(m_out - m_begin));
        return std::move(m_text);
    }

private:
    void makeRoom(std::ptrdiff_t units)
    {
        if (m_end - m_out < units)
            throw textTooLarge();
    }

    void lineEnded()
    {
        const LayoutCost &layout = m_capacity.layout;
        if (!layout.bounded())
            return;
        m_cost += layout.lineCost(std::u16string_view(m_lineStart, std::size_t(m_out - m_lineStart)));
        if (m_cost > layout.most)
            throw textTooLarge();
    }

    std::u16string m_text;
    char16_t *m_begin;
    char16_t *m_out;
    char16_t *m_lineStart; // of the line being written
    char16_t *m_end;
    const TextCapacity m_capacity;
    std::ptrdiff_t m_breaksLeft = 0;
    std::ptrdiff_t m_lineLeft = 0;
    std::int64_t m_cost = 0; // of the lines written so far
    bool m_afterCr = false;
};

// Code units are taken as they stand, lone surrogates included; a byte left over at the
// end becomes U+FFFD.
void decodeUtf16(std::string_view bytes, bool bigEndian, TextWriter &out)
{
    const std::size_t pairs = bytes.size() / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        out.put(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    if (bytes.size() % 2 != 0)
        out.put(Unicode::Replacement);
}

void decodeAnsi(std::string_view bytes, const AnsiCodePage &ansi, TextWriter &out)
{
    for (const char16_t unit : ansi.toUtf16(bytes))
        out.put(unit);
}

bool startsWith(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark;
}

// windows-1252 at 80..9F, where it differs from Latin-1. The five bytes it leaves undefined
// keep their C1 control characters, as Windows decodes them.
constexpr char16_t Windows1252From80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Whether the bytes are UTF-8, written to `out` if so. A text whose layout is too dear in
// UTF-8 may still fit in the ANSI code page, whose characters lay out otherwise: it is too
// large only if the bytes turn out to be UTF-8.
bool decodedAsUtf8(std::string_view bytes, TextWriter &out)
{
    try {
        return Unicode::decodeUtf8(bytes, Unicode::OnError::Stop, [&out](char16_t unit) { out.put(unit); });
    } catch (const Failure &) {
        if (Unicode::decodeUtf8(bytes, Unicode::OnError::Stop, [](char16_t) {}))
            throw;
        return false;
    }
}

} // namespace

std::u16string Windows1252::toUtf16(std::string_view bytes) const
{
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = (byte >= 0x80 && byte < 0xA0) ? Windows1252From80[byte - 0x80] : char16_t(byte);
    }
    return text;
}

std::u16string decodeText(std::string_view bytes, const TextCapacity &capacity, const AnsiCodePage &ansi)
{
    // Every byte gives at most one code unit and a line break at most two, so twice the
    // bytes is always enough room.
    const std::size_t enough = bytes.size() <= std::numeric_limits<std::size_t>::max() / 2
        ? 2 * bytes.size()
        : std::numeric_limits<std::size_t>::max();
    TextWriter out(std::min(std::size_t(std::max<std::ptrdiff_t>(capacity.units, 0)), enough), capacity);
    const auto put = [&out](char16_t unit) { out.put(unit); };
    if (startsWith(bytes, "\xEF\xBB\xBF")) {
        // A U+FEFF after the mark we dropped is text.
        Unicode::decodeUtf8(bytes.substr(3), Unicode::OnError::Replace, put);
    } else if (startsWith(bytes, "\xFF\xFE")) {
        decodeUtf16(bytes.substr(2), false, out);
    } else if (startsWith(bytes, "\xFE\xFF")) {
        decodeUtf16(bytes.substr(2), true, out);
    } else if (!decodedAsUtf8(bytes, out)) {
        // Text files are UTF-8 almost always now, and an 8-bit code page would garble it;
        // anything else is taken for the ANSI code page. That gives at least a code unit a
        // byte, and the same line breaks: had UTF-8 run out of room, so would it.
        out.restart();
        decodeAnsi(bytes, ansi, out);
    }
    return out.take();
}

// No encoding spends more than 3 bytes on a code unit (a 3-byte UTF-8 sequence, or an
// ill-formed one that becomes a single U+FFFD), after a mark of at most 3 bytes; line
// breaks only add.
std::size_t byteLimit(std::size_t capacity)
{
    constexpr std::size_t Most = std::numeric_limits<std::size_t>::max();
    return capacity > (Most - 3) / 3 ? Most : 3 * capacity + 3;
}

Failure textTooLarge()
{
    return Failure(u"Text exceeds memo capacity");
}

Failure cannotOpenFile(std::u16string_view fullPath, std::u16string_view reason)
{
    std::u16string message = u"Cannot open file \"";
    message += fullPath;
    message += u"\". ";
    message += reason;
    return Failure(std::move(message));
}

} // namespace TextDecoding
