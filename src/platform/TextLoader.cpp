#include "TextLoader.h"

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

enum class OnError { Replace, Stop };

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF, no sequence
// cut short. With OnError::Replace each maximal ill-formed subsequence (at most 3 bytes)
// becomes one U+FFFD, as the Unicode Standard recommends; with OnError::Stop the first one
// ends the decoding. Unlike QString::fromUtf8 this keeps a leading U+FEFF: a mark that
// follows the one we dropped is text.
QString decodeUtf8(QByteArrayView bytes, OnError onError, bool *valid)
{
    *valid = true;
    // Never more code units than bytes: a 4-byte sequence gives 2.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = begin;
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();

    while (p < end) {
        const uchar lead = *p++;
        if (lead < 0x80) {
            *out++ = lead;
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
            *valid = false;
            if (onError == OnError::Stop)
                return QString();
            *out++ = Replacement;
        } else if (code >= 0x10000) {
            *out++ = QChar::highSurrogate(code);
            *out++ = QChar::lowSurrogate(code);
        } else {
            *out++ = char16_t(code);
        }
    }
    text.resize(out - begin);
    return text;
}

// Code units are taken as they stand, lone surrogates included; a byte left over at the
// end becomes U+FFFD.
QString decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype units = bytes.size() / 2;
    const bool oddByte = bytes.size() % 2 != 0;
    QString text(units + (oddByte ? 1 : 0), Qt::Uninitialized);
    if (bigEndian)
        qFromBigEndian<char16_t>(bytes.data(), units, text.data());
    else
        qFromLittleEndian<char16_t>(bytes.data(), units, text.data());
    if (oddByte)
        text[units] = QChar(Replacement);
    return text;
}

#ifdef Q_OS_WIN
QString decodeAnsi(QByteArrayView bytes)
{
    // Qt's local 8-bit encoding on Windows is the system's ANSI code page.
    return QString::fromLocal8Bit(bytes);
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

QString decodeAnsi(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? Windows1252From80[byte - 0x80] : char16_t(byte);
    }
    return text;
}
#endif

// The text with its line breaks as the file has them.
QString decodeBytes(QByteArrayView bytes)
{
    bool valid = true;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeUtf8(bytes.sliced(3), OnError::Replace, &valid);
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes.sliced(2), false);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes.sliced(2), true);

    // Text files on Linux are UTF-8 almost always, and an 8-bit code page would garble it.
    QString text = decodeUtf8(bytes, OnError::Stop, &valid);
    return valid ? text : decodeAnsi(bytes);
}

// The length once every line break is CR LF.
qsizetype lengthWithCrLf(QStringView text)
{
    qsizetype length = text.size();
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r') {
            if (i < last && text[i + 1] == u'\n')
                ++i;
            else
                ++length;
        } else if (c == u'\n') {
            ++length;
        }
    }
    return length;
}

QString withCrLf(const QString &text, qsizetype length)
{
    if (length == text.size())
        return text;
    QString result(length, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            *out++ = u'\r';
            *out++ = u'\n';
            if (c == u'\r' && i < last && text[i + 1] == u'\n')
                ++i;
        } else {
            *out++ = c;
        }
    }
    return result;
}

[[noreturn]] void cannotOpen(const QString &fullPath, const QString &reason)
{
    throw Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath, reason));
}

[[noreturn]] void tooLarge()
{
    throw Failure(QStringLiteral("Text exceeds memo capacity"));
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
    const QString text = decodeBytes(bytes);
    return withCrLf(text, lengthWithCrLf(text));
}

QString loadTextFile(const QString &path, qsizetype capacity)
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

    const qsizetype limit = byteLimit(capacity);
    if (file.size() > limit)
        tooLarge();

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

    QString text = decodeBytes(bytes);
    bytes = QByteArray();
    const qsizetype length = lengthWithCrLf(text);
    if (length > capacity)
        tooLarge();
    return withCrLf(text, length);
}

} // namespace TextLoader
