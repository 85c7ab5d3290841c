#include "TRegistry.h"

#include "Failure.h"

bool TRegistry::OpenKey(const QString &, bool)
{
    return false;
}

qint32 TRegistry::ReadInteger(const QString &name)
{
    throw Failure(QStringLiteral("Invalid data type for '%1'").arg(name));
}

void TRegistry::WriteInteger(const QString &name, qint32)
{
    throw Failure(QStringLiteral("Failed to set data for '%1'").arg(name));
}
