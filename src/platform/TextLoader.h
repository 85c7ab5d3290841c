#pragma once

#include <QByteArray>
#include <QString>

// Reading a text file the way the text box shows it: encoding picked by the byte-order
// mark, every line break turned into CR LF.
namespace TextLoader {

// Bytes of a whole file to its text, CR LF line breaks.
QString decodeText(const QByteArray &bytes);

// Throws Failure with the message the user sees.
QString loadTextFile(const QString &path, qsizetype capacity);

} // namespace TextLoader
