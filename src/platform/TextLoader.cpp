#include "TextLoader.h"

#include "Failure.h"

namespace TextLoader {

QString decodeText(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

QString loadTextFile(const QString &path, qsizetype)
{
    throw Failure(QStringLiteral("Cannot open file \"%1\".").arg(path));
}

} // namespace TextLoader
