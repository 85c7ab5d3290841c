#pragma once

#include "Failure.h"

#include <cstdint>
#include <string_view>

// One key of the current user's settings holding named 32-bit integers, open from OpenKey
// until CloseKey. Each toolkit has one: the registry on Windows, a small file elsewhere.
class SettingsKey
{
public:
    virtual ~SettingsKey() = default;

    // False when the key does not exist and cannot (or may not) be created, or cannot be read.
    virtual bool OpenKey(std::u16string_view key, bool canCreate) = 0;
    virtual void CloseKey() = 0;

    // Throws Failure when no key is open, the value is missing or it is not a 32-bit integer.
    virtual std::int32_t ReadInteger(std::u16string_view name) = 0;
    // Throws setDataFailure(name); the stored values are then as before.
    virtual void WriteInteger(std::u16string_view name, std::int32_t value) = 0;
};

// "Failed to set data for '<name>'"
Failure setDataFailure(std::u16string_view name);
// "Failed to get data for '<name>'"
Failure getDataFailure(std::u16string_view name);
// "Invalid data type for '<name>'"
Failure dataTypeFailure(std::u16string_view name);
