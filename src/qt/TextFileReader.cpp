#include "TextFileReader.h"

#include "BoundedRead.h"
#include "BusyCursor.h"
#include "Strings.h"
#include "TextDecoding.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

[[noreturn]] void cannotOpen(const QString &fullPath, const QString &reason)
{
    throw TextDecoding::cannotOpenFile(toU16View(fullPath), toU16View(reason));
}

// The bytes of the file opened, for the bounded read.
class FileBytes final : public TextDecoding::ByteSource
{
public:
    FileBytes(QFile &file, const QString &fullPath)
        : m_file(file)
        , m_fullPath(fullPath)
    {
    }

    std::size_t sizeHint() const override { return static_cast<std::size_t>(m_file.size()); }

    std::size_t read(char *buffer, std::size_t count) override
    {
        const qint64 got = m_file.read(buffer, static_cast<qint64>(count));
        if (got < 0)
            cannotOpen(m_fullPath, m_file.errorString());
        return static_cast<std::size_t>(got);
    }

private:
    QFile &m_file;
    const QString &m_fullPath;
};

} // namespace

std::string TextFileReader::readFile(const std::u16string &path, std::size_t byteLimit)
{
    const QString fullPath = QFileInfo(toQString(path)).absoluteFilePath();

    // Refused before it is opened: opening a FIFO waits for a writer, and opening a device
    // may do something to it.
    const QFileInfo info(fullPath);
    if (info.exists() && !info.isFile())
        cannotOpen(fullPath, info.isDir() ? qt_error_string(EISDIR) : QStringLiteral("Not a regular file"));

    QFile file(fullPath);
    if (!file.open(QIODevice::ReadOnly))
        cannotOpen(fullPath, file.errorString());
    // Reading and decoding take about ten milliseconds a megabyte.
    const BusyCursor busy(file.size() > qint64{4} * 1024 * 1024);
    FileBytes source(file, fullPath);
    return TextDecoding::readBounded(source, byteLimit);
}
