#pragma once

#include "Handles.h"
#include "SettingsKey.h"

// The settings key on Windows: a key under HKEY_CURRENT_USER whose values are REG_DWORDs.
class TRegistry : public SettingsKey
{
public:
    TRegistry() = default;
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    // Opened for reading and writing; a key the user may only read is opened for reading,
    // so that its values are still restored and only a save fails.
    bool OpenKey(std::u16string_view key, bool canCreate) override;
    void CloseKey() override;
    // Only a REG_DWORD of 4 bytes is an integer.
    std::int32_t ReadInteger(std::u16string_view name) override;
    void WriteInteger(std::u16string_view name, std::int32_t value) override;

private:
    RegistryKey m_key;
};
