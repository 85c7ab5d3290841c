#pragma once

#include <QString>

// Stands where the Windows registry accessor stood: one key holding 32-bit integers.
class TRegistry
{
public:
    bool OpenKey(const QString &key, bool canCreate);
    qint32 ReadInteger(const QString &name);
    void WriteInteger(const QString &name, qint32 value);
};
