#include "TextLoader.h"

#include "BusyCursor.h"
#include "Failure.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <limits>

namespace TextLoader {

namespace {

constexpr char16_t Replacement = 0xFFFD;

[[noreturn]] void tooLarge()
{
    throw Failure(QStringLiteral("Text exceeds memo capacity"));
}

// Collects the code units of a text with every line break written as CR LF, whether the
// file has CR LF, a lone CR or a lone LF. Decoding and line breaks go in one pass into one
// buffer: on large files the cost is mostly in the memory touched.
class TextWriter
{
public:
    // More than `room` code units, more lines or a longer line than `capacity` allows is a
    // text too large for the text box.
    TextWriter(qsizetype room, const TextCapacity &capacity)
        : m_text(room, Qt::Uninitialized)
        , m_begin(reinterpret_cast<char16_t *>(m_text.data()))
        , m_out(m_begin)
        , m_end(m_begin + room)
        , m_breaksLeft(capacity.lines - 1)
        , m_lineLength(capacity.lineLength)
        , m_lineLeft(capacity.lineLength)
    {
    }

    void put(char16_t unit)
    {
        if (unit > u'\r' || (unit != u'\r' && unit != u'\n')) {
            m_afterCr = false;
            makeRoom(1);
            if (--m_lineLeft < 0)
                tooLarge();
            *m_out++ = unit;
        } else if (unit == u'\n' && m_afterCr) {
            m_afterCr = false; // the LF of a CR LF, written with the CR
        } else {
            m_afterCr = unit == u'\r';
            makeRoom(2);
            if (--m_breaksLeft < 0)
                tooLarge();
            m_lineLeft = m_lineLength;
            *m_out++ = u'\r';
            *m_out++ = u'\n';
        }
    }

    void restart(const TextCapacity &capacity)
    {
        m_out = m_begin;
        m_afterCr = false;
        m_breaksLeft = capacity.lines - 1;
        m_lineLeft = capacity.lineLength;
    }

    QString take()
    {
        m_text.resize(m_out - m_begin);
        return std::move(m_text);
    }

private:
    void makeRoom(qsizetype units)
    {
        if (m_end - m_out < units)
            tooLarge();
    }

    QString m_text;
    char16_t *m_begin;
    char16_t *m_out;
    char16_t *m_end;
    qsizetype m_breaksLeft;
    const qsizetype m_lineLength;
    qsizetype m_lineLeft;
    bool m_afterCr = false;
};

enum class OnError { Replace, Stop };

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF, no sequence
// cut short. With OnError::Replace each maximal ill-formed subsequence (at most 3 bytes)
// becomes one U+FFFD, as the Unicode Standard recommends; with OnError::Stop the first one
// ends the decoding and the result is false. Unlike QString::fromUtf8 this keeps a leading
// U+FEFF: a mark that follows the one we dropped is text.
bool decodeUtf8(QByteArrayView bytes, OnError onError, TextWriter &out)
{
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();

    while (p < end) {
        const uchar lead = *p++;
        if (lead < 0x80) {
            out.put(lead);
            continue;
        }
        int trail = 0;
        char32_t code = 0;
        uchar low = 0x80;
        uchar high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            code = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0; // overlong below U+0800
            else if (lead == 0xED)
                high = 0x9F; // U+D800..U+DFFF
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            code = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90; // overlong below U+10000
            else if (lead == 0xF4)
                high = 0x8F; // above U+10FFFF
        }

        bool wellFormed = trail > 0;
        for (int i = 0; wellFormed && i < trail; ++i) {
            if (p == end || *p < low || *p > high) {
                wellFormed = false;
            } else {
                code = (code << 6) | (*p++ & 0x3F);
                low = 0x80;
                high = 0xBF;
            }
        }

        if (!wellFormed) {
            if (onError == OnError::Stop)
                return false;
            out.put(Replacement);
        } else if (code >= 0x10000) {
            out.put(QChar::highSurrogate(code));
            out.put(QChar::lowSurrogate(code));
        } else {
            out.put(char16_t(code));
        }
    }
    return true;
}

// Code units are taken as they stand, lone surrogates included; a byte left over at the
// end becomes U+FFFD.
void decodeUtf16(QByteArrayView bytes, bool bigEndian, TextWriter &out)
{
    const char *p = bytes.data();
    const char *const end = p + (bytes.size() & ~qsizetype(1));
    for (; p != end; p += 2)
        out.put(bigEndian ? qFromBigEndian<char16_t>(p) : qFromLittleEndian<char16_t>(p));
    if (bytes.size() % 2 != 0)
        out.put(Replacement);
}

#ifdef Q_OS_WIN
void decodeAnsi(QByteArrayView bytes, TextWriter &out)
{
    // Qt's local 8-bit encoding on Windows is the system's ANSI code page.
    for (const QChar unit : QString::fromLocal8Bit(bytes))
        out.put(unit.unicode());
}
#else
// windows-1252 at 80..9F, where it differs from Latin-1. The five bytes it leaves undefined
// keep their C1 control characters, as Windows decodes them.
constexpr char16_t Windows1252From80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void decodeAnsi(QByteArrayView bytes, TextWriter &out)
{
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        out.put((byte >= 0x80 && byte < 0xA0) ? Windows1252From80[byte - 0x80] : char16_t(byte));
    }
}
#endif

// Every byte gives at most one code unit and a line break at most two, so twice the bytes
// is always enough room.
qsizetype roomFor(QByteArrayView bytes)
{
    return 2 * bytes.size();
}

// Throws Failure when the text needs more than `room` code units, or has more lines or a
// longer line than `capacity` allows.
QString decode(QByteArrayView bytes, qsizetype room, const TextCapacity &capacity)
{
    TextWriter out(room, capacity);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        decodeUtf8(bytes.sliced(3), OnError::Replace, out);
    } else if (bytes.startsWith("\xFF\xFE")) {
        decodeUtf16(bytes.sliced(2), false, out);
    } else if (bytes.startsWith("\xFE\xFF")) {
        decodeUtf16(bytes.sliced(2), true, out);
    } else if (!decodeUtf8(bytes, OnError::Stop, out)) {
        // Text files on Linux are UTF-8 almost always, and an 8-bit code page would garble
        // it; anything else is taken for the ANSI code page. That gives a code unit a byte,
        // never fewer than UTF-8 does, and the same line breaks: had UTF-8 run out of room,
        // so would it.
        out.restart(capacity);
        decodeAnsi(bytes, out);
    }
    return out.take();
}

[[noreturn]] void cannotOpen(const QString &fullPath, const QString &reason)
{
    throw Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath, reason));
}

// The most bytes a file can have and still hold a text within the capacity. No encoding
// spends more than 3 bytes on a code unit (a 3-byte UTF-8 sequence, or an ill-formed one
// that becomes a single U+FFFD), after a mark of at most 3 bytes; line breaks only add.
qsizetype byteLimit(qsizetype capacity)
{
    constexpr qsizetype Most = std::numeric_limits<qsizetype>::max();
    if (capacity < 0)
        capacity = 0;
    return capacity > (Most - 3) / 3 ? Most : 3 * capacity + 3;
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    return decode(bytes, roomFor(bytes), TextCapacity());
}

QString loadTextFile(const QString &path, qsizetype capacity)
{
    TextCapacity units;
    units.units = capacity;
    return loadTextFile(path, units);
}

QString loadTextFile(const QString &path, const TextCapacity &capacity)
{
    const QString fullPath = QFileInfo(path).absoluteFilePath();

    // Refused before it is opened: opening a FIFO waits for a writer, and opening a device
    // may do something to it.
    const QFileInfo info(fullPath);
    if (info.exists() && !info.isFile())
        cannotOpen(fullPath, info.isDir() ? qt_error_string(EISDIR) : QStringLiteral("Not a regular file"));

    QFile file(fullPath);
    if (!file.open(QIODevice::ReadOnly))
        cannotOpen(fullPath, file.errorString());

    const qsizetype limit = byteLimit(capacity.units);
    if (file.size() > limit)
        tooLarge();
    // Reading and decoding take about ten milliseconds a megabyte.
    const BusyCursor busy(file.size() > 4 * 1024 * 1024);

    // The size is only a hint: files under /proc say 0, and a file may grow while we read.
    QByteArray bytes;
    bytes.reserve(qsizetype(file.size()) + 1);
    constexpr qsizetype Chunk = 1024 * 1024;
    for (;;) {
        const qsizetype have = bytes.size();
        const qsizetype room = bytes.capacity() - have;
        const qsizetype wanted = room > 0 ? room : Chunk;
        // One byte past the limit is enough to know the file is too large.
        const qsizetype left = limit - have;
        const qsizetype want = left < wanted ? left + 1 : wanted;
        bytes.resize(have + want);
        const qint64 got = file.read(bytes.data() + have, want);
        if (got < 0)
            cannotOpen(fullPath, file.errorString());
        bytes.resize(have + qsizetype(got));
        if (got == 0)
            break;
        if (bytes.size() > limit)
            tooLarge();
    }
    file.close();

    return decode(bytes, qBound(qsizetype(0), capacity.units, roomFor(bytes)), capacity);
}

} // namespace TextLoader
