#pragma once

#include <QString>

#include <string>
#include <string_view>

// The core's UTF-16 strings and Qt's, which hold the same code units. Not through
// QString::fromUtf16 or fromStdU16String: they take a leading U+FEFF or U+FFFE for a
// byte-order mark, drop it and may swap every unit after it.
inline QString toQString(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

inline std::u16string_view toU16View(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}
