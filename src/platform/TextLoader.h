#pragma once

#include "TextCapacity.h"

#include <QByteArray>
#include <QString>

// Reading a text file the way the text box shows it: encoding picked by the byte-order
// mark, every line break turned into CR LF.
namespace TextLoader {

// Bytes of a whole file to its text, CR LF line breaks. The marks EF BB BF, FF FE and FE FF
// pick UTF-8, UTF-16 LE and UTF-16 BE and are dropped; without one, strictly valid UTF-8 is
// read as UTF-8 and anything else in the ANSI code page (windows-1252 outside Windows).
QString decodeText(const QByteArray &bytes);

// Throws Failure with the message the user sees: the file cannot be opened or read or is
// not a regular file, or its text does not fit `capacity`.
QString loadTextFile(const QString &path, const TextCapacity &capacity);

// As above, with a capacity of `capacity` code units and no other bound.
QString loadTextFile(const QString &path, qsizetype capacity);

} // namespace TextLoader
