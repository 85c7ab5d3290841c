#include "TRegistry.h"

#include "QtStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

TRegistry::~TRegistry()
{
    CloseKey();
}

namespace {

// Our file is a few dozen bytes; a larger one is not ours and is not read at all.
constexpr qint64 MaxFileSize = 4096;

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

// A sign and ASCII digits, within 32 bits. QString::toInt alone takes "7\0" "00" for 7.
std::optional<qint32> toInteger(QStringView text)
{
    const QStringView digits = text.startsWith(u'-') || text.startsWith(u'+') ? text.mid(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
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

// The values up to the first line that is not one of ours. Whatever stands there
// instead of a regular file (a folder, a FIFO, a link that leads nowhere) holds none.
QMap<QString, QString> readValues(const QString &path)
{
    QMap<QString, QString> values;
    if (!QFileInfo(path).isFile())
        return values; // opening a FIFO would block the start-up
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QByteArray text = file.read(MaxFileSize + 1);
    if (text.size() > MaxFileSize)
        return values;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line == "[General]")
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            break;
        const QString name = QString::fromLatin1(line.left(equals).trimmed());
        if (!isValueName(name))
            break; // another section's header, or no line of ours
        values.insert(name, QString::fromUtf8(line.mid(equals + 1).trimmed()));
    }
    return values;
}

QByteArray iniText(const QMap<QString, QString> &values)
{
    QByteArray text = "[General]\n";
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (const auto value = toInteger(*it)) // no other value could be read back anyway
            text += it.key().toLatin1() + '=' + QByteArray::number(*value) + '\n';
    }
    return text;
}

} // namespace

bool TRegistry::OpenKey(std::u16string_view key, bool canCreate)
{
    CloseKey();
    const QString path = configHome() + u'/' + toQString(key).replace(u'\\', u'/') + QStringLiteral(".conf");
    if (canCreate ? !QDir().mkpath(QFileInfo(path).path()) : !QFileInfo::exists(path))
        return false;
    m_path = path;
    m_values = readValues(path);
    return true;
}

void TRegistry::CloseKey()
{
    m_path.clear();
    m_values.clear();
}

std::int32_t TRegistry::ReadInteger(std::u16string_view name)
{
    const auto found = m_values.constFind(toQString(name));
    if (m_path.isEmpty() || found == m_values.cend())
        throw getDataFailure(name);
    const auto value = toInteger(*found);
    if (!value)
        throw dataTypeFailure(name);
    return *value;
}

void TRegistry::WriteInteger(std::u16string_view name, std::int32_t value)
{
    if (m_path.isEmpty() || !isValueName(toQString(name)))
        throw setDataFailure(name);
    QMap<QString, QString> values = m_values;
    values.insert(toQString(name), QString::number(value));
    const QByteArray text = iniText(values);

    // Written here rather than through QSettings, whose writer can put an empty file in place
    // of a good one when the disk is full and still report success, and waits on a stale lock
    // file. The new file replaces the old one only once all of it is written; the flush is
    // checked because commit() takes a failed final flush for success. No lock is taken.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() || !file.commit())
        throw setDataFailure(name);
    m_values = values;
}
