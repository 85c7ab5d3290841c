/*
 * Keeps one key under HKEY_CURRENT_USER open at a time and reads and writes 32-bit integers as
 * REG_DWORD values in it. OpenKey must succeed before ReadInteger or WriteInteger can work.
 * Without an open key both throw, and ReadInteger also throws for a value of another type or size.
 */
#include "Registry.h"

#include "Strings.h"

#include <string>

namespace {

// Creates the key when canCreate is set and otherwise opens only an existing one. On success
// `opened` holds the key; on any failure it is emptied. The status is returned so the caller can
// tell a refused access from other failures.
LSTATUS openKey(const std::u16string &path, bool canCreate, REGSAM access, RegistryKey &opened)
{
    HKEY key = nullptr;
    const LSTATUS status = canCreate ? RegCreateKeyExW(HKEY_CURRENT_USER, wide(path), 0, nullptr,
                                                       REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr)
                                     : RegOpenKeyExW(HKEY_CURRENT_USER, wide(path), 0, access, &key);
    opened.reset(status == ERROR_SUCCESS ? key : nullptr);
    return status;
}

} // namespace

bool TRegistry::OpenKey(std::u16string_view key, bool canCreate)
{
    CloseKey();
    const std::u16string path(key);
    // Only a refused read-and-write open is retried read-only; a missing key or any other failure
    // leaves the key closed.
    if (openKey(path, canCreate, KEY_QUERY_VALUE | KEY_SET_VALUE, m_key) == ERROR_ACCESS_DENIED)
        openKey(path, canCreate, KEY_QUERY_VALUE, m_key);
    return bool(m_key);
}

void TRegistry::CloseKey()
{
    m_key.reset();
}

std::int32_t TRegistry::ReadInteger(std::u16string_view name)
{
    if (!m_key)
        throw getDataFailure(name);
    const std::u16string valueName(name);
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status
        = RegQueryValueExW(m_key.get(), wide(valueName), nullptr, &type, reinterpret_cast<BYTE *>(&value), &size);
    // A value too large for a DWORD is there all the same, only not an integer.
    if (status == ERROR_MORE_DATA || (status == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof value)))
        throw dataTypeFailure(name);
    // Any other failure, a missing value among them, is reported as a failure to read rather than
    // one of type.
    if (status != ERROR_SUCCESS)
        throw getDataFailure(name);
    // The DWORD's bits become the signed value, so 0xFFFFFFFF reads as -1, and WriteInteger(-1)
    // writes those same bits back.
    return static_cast<std::int32_t>(value);
}

void TRegistry::WriteInteger(std::u16string_view name, std::int32_t value)
{
    const std::u16string valueName(name);
    const auto data = static_cast<DWORD>(value);
    if (!m_key
        || RegSetValueExW(m_key.get(), wide(valueName), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&data),
                          sizeof data)
            != ERROR_SUCCESS)
        throw setDataFailure(name);
}
