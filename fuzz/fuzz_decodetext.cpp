// libFuzzer target for the text decoding; built and run by fuzz/run.sh. Qt's own UTF-8
// decoder serves as the independent reference.

#include "TextDecoding.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "decodeText: %s\n", what);
    std::abort();
}

bool breaksAreCrLf(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            return false;
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            return false;
    }
    return true;
}

bool hasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

QByteArray utf16(QStringView text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar unit : text) {
        const char high = char(unit.unicode() >> 8);
        const char low = char(unit.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

// Without a mark and with anything but strictly valid UTF-8: one code unit a byte, with
// ASCII and A0..FF as they stand.
void checkWindows1252(const QByteArray &bytes, const QString &text)
{
    qsizetype at = 0;
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        if (byte == '\n') {
            if (text.mid(at, 2) != QLatin1String("\r\n"))
                fail("windows-1252: LF is not CR LF");
            at += 2;
            continue;
        }
        if (at >= text.size())
            fail("windows-1252: text shorter than the bytes");
        const char16_t unit = text[at++].unicode();
        if ((byte < 0x80 || byte >= 0xA0) ? unit != byte : (unit < 0x80 || unit == 0xFFFD))
            fail("windows-1252: wrong code unit");
    }
    if (at != text.size())
        fail("windows-1252: text longer than the bytes");
}

QString decodeText(const QByteArray &bytes)
{
    const std::u16string text = TextDecoding::decodeText(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                                         TextCapacity{}, TextDecoding::Windows1252());
    return QStringView(text.data(), qsizetype(text.size())).toString(); // no mark handling
}

// A text costs its layout's bound when decoded whole, and one nanosecond less refuses it:
// the decoding counts each line's cost as the whole text's count does.
void checkLayoutBound(const QByteArray &bytes, const QString &text)
{
    LayoutCost layout;
    layout.rowWidth = 40;
    layout.widths.assign(128, 3);
    layout.otherWidth = 7;
    layout.measure = 100;
    layout.unit = 1;
    layout.unbrokenUnit = 9;
    layout.emptyLine = 5;
    layout.most = layout.textCost(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())));
    TextCapacity capacity;
    capacity.layout = layout;
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    try {
        TextDecoding::decodeText(view, capacity, TextDecoding::Windows1252());
    } catch (const Failure &) {
        fail("a text refused at its own layout's cost");
    }
    capacity.layout.most -= 1;
    try {
        TextDecoding::decodeText(view, capacity, TextDecoding::Windows1252());
        fail("a text taken past its layout's cost");
    } catch (const Failure &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = decodeText(bytes);

    if (!breaksAreCrLf(text))
        fail("a lone CR or LF");
    // At most one code unit a byte, and a line break of one byte grows to two.
    if (text.size() > 2 * bytes.size())
        fail("more than two code units a byte");

    const bool marked
        = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!marked && !bytes.contains('\r')) {
        QStringDecoder strict(QStringDecoder::Utf8,
                              QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString expected = strict.decode(bytes);
        if (!strict.hasError()) {
            expected.replace(QLatin1String("\n"), QLatin1String("\r\n"));
            if (text != expected)
                fail("valid UTF-8 does not decode to its code points");
        } else {
            checkWindows1252(bytes, text);
        }
    }

    checkLayoutBound(bytes, text);

    // The text written out again with a mark reads back the same.
    if (decodeText(utf16(text, false)) != text)
        fail("UTF-16 LE does not round-trip");
    if (decodeText(utf16(text, true)) != text)
        fail("UTF-16 BE does not round-trip");
    if (!hasLoneSurrogate(text)) {
        const QByteArray utf8 = text.toUtf8();
        if (decodeText("\xEF\xBB\xBF" + utf8) != text)
            fail("UTF-8 with a mark does not round-trip");
        if (!text.startsWith(QChar(0xFEFF)) && decodeText(utf8) != text)
            fail("UTF-8 without a mark does not round-trip");
    }
    return 0;
}
