/*
 * Scans an INI text once, in the constructor, for the "General" group's values, their byte ranges,
 * the first line break and where the group ends. value() and withValue() then read from that text
 * view by those offsets, so the text must stay unchanged. withValue() either overwrites a value's
 * bytes or adds a line where withLineAdded() places it.
 */
#include "IniLayout.h"

#include <algorithm>
#include <utility>

namespace {

constexpr QByteArrayView ByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// [begin, end) without the blanks at either end.
std::pair<qsizetype, qsizetype> withoutBlanks(QByteArrayView text, qsizetype begin, qsizetype end)
{
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return {begin, end};
}

} // namespace

IniLayout::Line IniLayout::lineAt(QByteArrayView text, qsizetype begin)
{
    qsizetype end = begin;
    while (end < text.size() && !isLineBreak(text[end]))
        ++end;
    qsizetype next = end;
    if (next < text.size())
        next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
    return {begin, end, next};
}

IniLayout::IniLayout(QByteArrayView text)
    : m_text(text)
{
    const qsizetype begin = text.startsWith(ByteOrderMark) ? ByteOrderMark.size() : 0;
    for (qsizetype at = begin; at < text.size();) {
        const Line line = lineAt(text, at);
        // Only the first line's break is copied; if that line has none, the default LF stays.
        if (at == begin && line.next > line.end)
            m_lineBreak = text.sliced(line.end, line.next - line.end).toByteArray();
        readLine(line);
        at = line.next;
    }
}

void IniLayout::readLine(const Line &line)
{
    const auto [begin, end] = withoutBlanks(m_text, line.begin, line.end);
    if (begin == end)
        return;
    m_hasText = true;
    if (m_text[begin] == ';')
        return;
    // A ';' after the text also starts a comment, so "a = 1 ;x" has the value "1".
    const qsizetype comment = m_text.sliced(begin, end - begin).indexOf(';');
    const QByteArrayView content = m_text.sliced(begin, comment < 0 ? end - begin : comment);
    const auto markGroupEnd = [&] {
        m_groupEnd = line.next;
        // next == end only on a last line without a break, so a line added after it needs a break
        // first.
        m_groupEndsWithoutBreak = line.next == line.end;
    };
    if (content.startsWith('[')) {
        const qsizetype close = content.indexOf(']');
        // A header without ']' takes the rest of the line as its name. Any other group's values
        // are skipped until a later "[General]".
        m_inGroup = content.sliced(1, (close < 0 ? content.size() : close) - 1)
                        .trimmed()
                        .compare("General", Qt::CaseInsensitive)
            == 0;
        if (m_inGroup)
            markGroupEnd();
        return;
    }
    const qsizetype equals = content.indexOf('=');
    if (!m_inGroup || equals < 0)
        return;
    const auto [valueBegin, valueEnd] = withoutBlanks(m_text, begin + equals + 1, begin + content.size());
    m_entries.append({content.first(equals).trimmed(), line.begin, valueBegin, valueEnd});
    markGroupEnd();
}

const IniLayout::Entry *IniLayout::lastEntry(QByteArrayView name) const
{
    const auto found = std::find_if(m_entries.crbegin(), m_entries.crend(),
                                    [name](const Entry &entry) { return entry.name == name; });
    return found == m_entries.crend() ? nullptr : &*found;
}

std::optional<QByteArrayView> IniLayout::value(QByteArrayView name) const
{
    if (const Entry *entry = lastEntry(name))
        return m_text.sliced(entry->valueBegin, entry->valueEnd - entry->valueBegin);
    return std::nullopt;
}

QByteArray IniLayout::withValue(QByteArrayView name, QByteArrayView value) const
{
    if (const Entry *entry = lastEntry(name))
        return m_text.toByteArray().replace(entry->valueBegin, entry->valueEnd - entry->valueBegin, value);
    QByteArray line = name.toByteArray();
    line += '=';
    line += value;
    return withLineAdded(name, line);
}

QByteArray IniLayout::withLineAdded(QByteArrayView name, const QByteArray &line) const
{
    QByteArray text = m_text.toByteArray();
    // Where Qt's settings would list it: before the first name that sorts after it.
    const auto later
        = std::find_if(m_entries.cbegin(), m_entries.cend(), [name](const Entry &entry) { return entry.name > name; });
    // Names compare bytewise: with entries b and d, adding c goes before d's line, and adding e
    // goes to the group's end.
    if (later != m_entries.cend())
        return text.insert(later->lineBegin, line + m_lineBreak);
    // If the group's last line had no break, the new line is put after a break instead of before
    // one.
    if (m_groupEnd >= 0)
        return text.insert(m_groupEnd, m_groupEndsWithoutBreak ? m_lineBreak + line : line + m_lineBreak);
    // A group of its own at the end, after a blank line as between Qt's groups.
    if (!text.isEmpty() && text != ByteOrderMark && !isLineBreak(text.back()))
        text += m_lineBreak;
    // Any nonblank line puts a blank line before the new group.
    if (m_hasText)
        text += m_lineBreak;
    return text + "[General]" + m_lineBreak + line + m_lineBreak;
}
