#pragma once

#include <QMap>
#include <QString>

// Stands where the Windows registry accessor stood: one key of the current user holding
// 32-bit integers, open from OpenKey until CloseKey or the end of the accessor's life.
//
// On Windows the key is HKEY_CURRENT_USER\<key>. Elsewhere the key "A\B" is the file
// $XDG_CONFIG_HOME/A/B.conf in the INI form of Qt's settings ("[General]", then one
// "Name=<decimal>" line a value), and every write replaces that file whole.
class TRegistry
{
public:
    TRegistry() = default;
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    // False when the key does not exist and cannot (or may not) be created.
    bool OpenKey(const QString &key, bool canCreate);
    void CloseKey();

    // Throws Failure when no key is open, the value is missing or it is not a 32-bit integer.
    qint32 ReadInteger(const QString &name) const;
    // Throws Failure "Failed to set data for '<name>'"; the stored values are then as before.
    void WriteInteger(const QString &name, qint32 value);

private:
#ifdef Q_OS_WIN
    void *m_key = nullptr; // HKEY
#else
    QString m_path; // empty while no key is open
    QMap<QString, QString> m_values; // value text as the file has it
#endif
};
