#include "Registry.h"

#include "IniLayout.h"
#include "Strings.h"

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

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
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
