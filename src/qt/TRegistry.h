#pragma once

#include "SettingsKey.h"

#include <QMap>
#include <QString>

// The settings key on Linux. The key "A\B" is the file $XDG_CONFIG_HOME/A/B.conf in the INI
// form of Qt's settings ("[General]", then one "Name=<decimal>" line a value), and every
// write replaces that file whole.
class TRegistry final : public SettingsKey
{
public:
    TRegistry() = default;
    ~TRegistry() override;
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    bool OpenKey(std::u16string_view key, bool canCreate) override;
    void CloseKey() override;
    std::int32_t ReadInteger(std::u16string_view name) override;
    void WriteInteger(std::u16string_view name, std::int32_t value) override;

private:
    QString m_path;                  // empty while no key is open
    QMap<QString, QString> m_values; // value text as the file has it
};
