#include "TRegistry.h"

#include "Failure.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#endif

namespace {

Failure getFailure(const QString &name)
{
    return Failure(QStringLiteral("Failed to get data for '%1'").arg(name));
}

Failure typeFailure(const QString &name)
{
    return Failure(QStringLiteral("Invalid data type for '%1'").arg(name));
}

Failure setFailure(const QString &name)
{
    return Failure(QStringLiteral("Failed to set data for '%1'").arg(name));
}

} // namespace

TRegistry::~TRegistry()
{
    CloseKey();
}

#ifdef Q_OS_WIN

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    CloseKey();
    const auto path = reinterpret_cast<LPCWSTR>(key.utf16());
    const REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE;
    HKEY handle = nullptr;
    const LONG status = canCreate
        ? RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &handle, nullptr)
        : RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, access, &handle);
    if (status != ERROR_SUCCESS)
        return false;
    m_key = handle;
    return true;
}

void TRegistry::CloseKey()
{
    if (m_key)
        RegCloseKey(static_cast<HKEY>(m_key));
    m_key = nullptr;
}

qint32 TRegistry::ReadInteger(const QString &name) const
{
    const auto handle = static_cast<HKEY>(m_key);
    const auto valueName = reinterpret_cast<LPCWSTR>(name.utf16());
    DWORD type = 0;
    DWORD size = 0;
    if (!handle || RegQueryValueExW(handle, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        throw getFailure(name);
    if (type != REG_DWORD || size != sizeof(DWORD))
        throw typeFailure(name);
    DWORD data = 0;
    if (RegQueryValueExW(handle, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size) != ERROR_SUCCESS)
        throw getFailure(name);
    return static_cast<qint32>(data);
}

void TRegistry::WriteInteger(const QString &name, qint32 value)
{
    const auto data = static_cast<DWORD>(value);
    if (!m_key
        || RegSetValueExW(static_cast<HKEY>(m_key), reinterpret_cast<LPCWSTR>(name.utf16()), 0, REG_DWORD,
                          reinterpret_cast<const BYTE *>(&data), sizeof data)
            != ERROR_SUCCESS)
        throw setFailure(name);
}

#else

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
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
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

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    CloseKey();
    const QString path = configHome() + u'/' + QString(key).replace(u'\\', u'/') + QStringLiteral(".conf");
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

qint32 TRegistry::ReadInteger(const QString &name) const
{
    const auto found = m_values.constFind(name);
    if (m_path.isEmpty() || found == m_values.cend())
        throw getFailure(name);
    const auto value = toInteger(*found);
    if (!value)
        throw typeFailure(name);
    return *value;
}

void TRegistry::WriteInteger(const QString &name, qint32 value)
{
    if (m_path.isEmpty() || !isValueName(name))
        throw setFailure(name);
    QMap<QString, QString> values = m_values;
    values.insert(name, QString::number(value));
    const QByteArray text = iniText(values);

    // Written here rather than through QSettings, whose writer can put an empty file in place
    // of a good one when the disk is full and still report success, and waits on a stale lock
    // file. The new file replaces the old one only once all of it is written; the flush is
    // checked because commit() takes a failed final flush for success. No lock is taken.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() || !file.commit())
        throw setFailure(name);
    m_values = values;
}

#endif
