#pragma once

#include "SettingsKey.h"

#include <QByteArray>
#include <QString>

// The settings key on Linux. The key "A\B" is the file $XDG_CONFIG_HOME/A/B.conf in the INI
// form of Qt's settings: a value is a "Name=<decimal>" line of its [General] group. The file
// may hold more, written by hand or by another program (comments, other groups, other
// values): a write changes the text of its own value only, or adds its line, and keeps every
// other byte as it was. A file too large to be ours is not opened, so it is never written.
class TRegistry final : public SettingsKey
{
public:
    // The largest file the key opens: many times any file a person would write by hand.
    static constexpr qint64 MaxFileSize = 1 << 20;

    TRegistry() = default;
    ~TRegistry() override;
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    bool OpenKey(std::u16string_view key, bool canCreate) override;
    void CloseKey() override;
    std::int32_t ReadInteger(std::u16string_view name) override;
    void WriteInteger(std::u16string_view name, std::int32_t value) override;

private:
    QString m_path;    // empty while no key is open
    QByteArray m_text; // the file as it stands
};
