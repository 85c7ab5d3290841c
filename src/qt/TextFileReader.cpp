#include "TextFileReader.h"

#include "BusyCursor.h"
#include "QtStrings.h"
#include "TextDecoding.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

[[noreturn]] void cannotOpen(const QString &fullPath, const QString &reason)
{
    throw TextDecoding::cannotOpenFile(toU16View(fullPath), toU16View(reason));
}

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
    if (static_cast<std::size_t>(file.size()) > byteLimit)
        throw TextDecoding::textTooLarge();
    // Reading and decoding take about ten milliseconds a megabyte.
    const BusyCursor busy(file.size() > qint64{4} * 1024 * 1024);

    // The size is only a hint: files under /proc say 0, and a file may grow while we read.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(file.size()) + 1);
    constexpr std::size_t Chunk = std::size_t{1} << 20;
    for (;;) {
        const std::size_t have = bytes.size();
        const std::size_t room = bytes.capacity() - have;
        const std::size_t wanted = room > 0 ? room : Chunk;
        // One byte past the limit is enough to know the file is too large.
        const std::size_t left = byteLimit - have;
        const std::size_t want = left < wanted ? left + 1 : wanted;
        bytes.resize(have + want);
        const qint64 got = file.read(bytes.data() + have, static_cast<qint64>(want));
        if (got < 0)
            cannotOpen(fullPath, file.errorString());
        bytes.resize(have + static_cast<std::size_t>(got));
        if (got == 0)
            break;
        if (bytes.size() > byteLimit)
            throw TextDecoding::textTooLarge();
    }
    return bytes;
}
