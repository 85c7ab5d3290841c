#include "Registry.h"

#include "Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <algorithm>
#include <optional>

TRegistry::~TRegistry()
{
    CloseKey();
}

namespace {

constexpr QByteArrayView ByteOrderMark = "\xEF\xBB\xBF";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// Names that need no escaping in the INI form, so a line reads back as it was written.
bool isValueName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

// A sign and ASCII digits, within 32 bits. A conversion alone takes "7\0" "00" for 7.
std::optional<qint32> toInteger(QByteArrayView text)
{
    const QByteArrayView digits = text.startsWith('-') || text.startsWith('+') ? text.sliced(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

// The XDG base directory rules: unset, empty or relative means ~/.config.
QString configHome()
{
    QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return home;
    return QDir::homePath() + QStringLiteral("/.config");
}

// All of the file, or nothing when it cannot be read whole (too large, or not readable): the
// key then does not open, and the file is neither read nor written. Whatever stands there
// instead of a regular file (a folder, a FIFO, a link that leads nowhere) holds no values.
std::optional<QByteArray> readFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QByteArray(); // opening a FIFO would block the start-up
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray text = file.read(TRegistry::MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || text.size() > TRegistry::MaxFileSize)
        return std::nullopt;
    return text;
}

// One line of the text: [begin, end) without its line break, which ends at next.
struct Line
{
    qsizetype begin;
    qsizetype end;
    qsizetype next;
};

// Lines end at LF, CR LF or a lone CR, as Qt's settings read them.
Line lineAt(QByteArrayView text, qsizetype begin)
{
    qsizetype end = begin;
    while (end < text.size() && !isLineBreak(text[end]))
        ++end;
    qsizetype next = end;
    if (next < text.size())
        next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
    return {begin, end, next};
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

// Where our values stand in the file and where a missing one goes. The file is read line by
// line, as Qt's settings read one without quoted or escaped text: a ';' starts a comment, a
// line "[name]" starts a group, "name=value" is a value of its group (the blanks around name
// and value are not theirs). The group "General", in any case, is ours, and so are the lines
// before the first group. Every byte the layout does not name is kept as it is.
class IniLayout
{
public:
    explicit IniLayout(QByteArrayView text);

    // The text of the value; when a name stands twice, the last line counts, as in Qt.
    std::optional<QByteArrayView> value(QByteArrayView name) const;
    // The whole text with the value set: its text replaced, or a line added to the group.
    QByteArray withValue(QByteArrayView name, QByteArrayView value) const;

private:
    struct Entry
    {
        QByteArrayView name;
        qsizetype lineBegin;
        qsizetype valueBegin;
        qsizetype valueEnd;
    };

    void readLine(const Line &line);
    const Entry *lastEntry(QByteArrayView name) const;
    QByteArray withLineAdded(QByteArrayView name, const QByteArray &line) const;

    QByteArrayView m_text;
    QByteArray m_lineBreak = "\n"; // the file's first, for the lines we add
    QList<Entry> m_entries;        // the values of our group, in the order of the file
    bool m_inGroup = true;
    qsizetype m_groupEnd = -1; // after the group's last line of a header or a value
    bool m_groupEndsWithoutBreak = false;
    bool m_hasText = false;
};

IniLayout::IniLayout(QByteArrayView text)
    : m_text(text)
{
    const qsizetype begin = text.startsWith(ByteOrderMark) ? ByteOrderMark.size() : 0;
    for (qsizetype at = begin; at < text.size();) {
        const Line line = lineAt(text, at);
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
    const qsizetype comment = m_text.sliced(begin, end - begin).indexOf(';');
    const QByteArrayView content = m_text.sliced(begin, comment < 0 ? end - begin : comment);
    const auto markGroupEnd = [&] {
        m_groupEnd = line.next;
        m_groupEndsWithoutBreak = line.next == line.end;
    };
    if (content.startsWith('[')) {
        const qsizetype close = content.indexOf(']');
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
    if (later != m_entries.cend())
        return text.insert(later->lineBegin, line + m_lineBreak);
    if (m_groupEnd >= 0)
        return text.insert(m_groupEnd, m_groupEndsWithoutBreak ? m_lineBreak + line : line + m_lineBreak);
    // A group of its own at the end, after a blank line as between Qt's groups.
    if (!text.isEmpty() && text != ByteOrderMark && !isLineBreak(text.back()))
        text += m_lineBreak;
    if (m_hasText)
        text += m_lineBreak;
    return text + "[General]" + m_lineBreak + line + m_lineBreak;
}

} // namespace

bool TRegistry::OpenKey(std::u16string_view key, bool canCreate)
{
    CloseKey();
    const QString path = configHome() + u'/' + toQString(key).replace(u'\\', u'/') + QStringLiteral(".conf");
    if (canCreate ? !QDir().mkpath(QFileInfo(path).path()) : !QFileInfo::exists(path))
        return false;
    std::optional<QByteArray> text = readFile(path);
    if (!text)
        return false;
    m_path = path;
    m_text = std::move(*text);
    return true;
}

void TRegistry::CloseKey()
{
    m_path.clear();
    m_text.clear();
}

std::int32_t TRegistry::ReadInteger(std::u16string_view name)
{
    const std::optional<QByteArrayView> text
        = m_path.isEmpty() ? std::nullopt : IniLayout(m_text).value(toQString(name).toUtf8());
    if (!text)
        throw getDataFailure(name);
    const auto value = toInteger(*text);
    if (!value)
        throw dataTypeFailure(name);
    return *value;
}

void TRegistry::WriteInteger(std::u16string_view name, std::int32_t value)
{
    const QString valueName = toQString(name);
    if (m_path.isEmpty() || !isValueName(valueName))
        throw setDataFailure(name);
    const QByteArray text = IniLayout(m_text).withValue(valueName.toLatin1(), QByteArray::number(value));
    if (text.size() > MaxFileSize)
        throw setDataFailure(name); // the next start would not read it

    // Written here rather than through QSettings, whose writer can put an empty file in place
    // of a good one when the disk is full and still report success, waits on a stale lock
    // file, and writes the file anew from what it understood of it. The new file replaces the
    // old one only once all of it is written; the flush is checked because commit() takes a
    // failed final flush for success. No lock is taken.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() || !file.commit())
        throw setDataFailure(name);
    m_text = text;
}
