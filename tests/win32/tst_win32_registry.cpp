// The registry key the settings are kept in, against the real registry: the values'
// types and sizes, a restore that stops silently, and saves that fail with the value's name.
#include "CoreTest.h"
#include "Failure.h"
#include "Handles.h"
#include "Registry.h"
#include "SettingsStore.h"
#include "Strings.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// 32767 wide characters is the largest value an environment variable can hold.
// GetEnvironmentVariableW returns the length on success, or 0 or a size too large for the buffer
// when the variable is missing or does not fit. Either of those last cases gives an empty string.
std::wstring environment(const wchar_t *name)
{
    std::wstring value(32767, L'\0');
    const DWORD size = GetEnvironmentVariableW(name, value.data(), DWORD(value.size()));
    value.resize(size < value.size() ? size : 0);
    return value;
}

// Returns the message of the Failure the action throws, or an empty string when it throws none. A
// CHECK against a message therefore also fails when nothing is thrown. Other exceptions pass
// through.
template<typename Action>
std::u16string failureOf(Action &&action)
{
    try {
        action();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return {};
}

// CompanyKey is the parent of ProgramKey. ScratchKey deletes it afterwards only when it did not
// exist before the case.
constexpr wchar_t CompanyKey[] = L"Tavrik";
constexpr wchar_t ProgramKey[] = L"Tavrik\\Zorvane";

// These cases change HKEY_CURRENT_USER\Tavrik\Zorvane. They run in the suites' own Wine
// prefix, or where someone asked for them knowingly, and put back whatever was there.
bool mayChangeRegistry()
{
    return !environment(L"WINEPREFIX").empty() || environment(L"ZORVANE_TEST_REGISTRY") == L"1";
}

// A value copied byte for byte with its type, so that ScratchKey can put it back exactly as it
// was.
struct RawValue
{
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
};

bool keyExists(const wchar_t *path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Returns nullopt when the key cannot be opened and an empty vector when it has no values, so a
// missing key and an empty one differ. The loop ends at the first index RegEnumValueW cannot
// report, which includes the end of the values.
std::optional<std::vector<RawValue>> valuesOf(const wchar_t *path)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    const RegistryKey key(opened);
    std::vector<RawValue> values;
    for (DWORD index = 0;; ++index) {
        // 16384 characters hold the longest value name the registry allows, including the null.
        std::wstring name(16384, L'\0');
        DWORD nameSize = DWORD(name.size());
        DWORD type = 0;
        DWORD dataSize = 0;
        // This call asks only for the name, type and size; the bytes are read by the query below
        // into a buffer of that size.
        if (RegEnumValueW(key.get(), index, name.data(), &nameSize, nullptr, &type, nullptr, &dataSize)
            != ERROR_SUCCESS)
            break;
        name.resize(nameSize);
        std::vector<BYTE> data(dataSize);
        RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, data.data(), &dataSize);
        values.push_back({name, type, data});
    }
    return values;
}

// Opens the key if it exists already. A failure ends the case through REQUIRE instead of returning
// a null key.
RegistryKey createKey(const wchar_t *path, DWORD options = REG_OPTION_NON_VOLATILE)
{
    HKEY key = nullptr;
    REQUIRE(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key, nullptr)
            == ERROR_SUCCESS);
    return RegistryKey(key);
}

// Writes raw bytes of any type and size, so a case can store values the settings store would never
// write itself.
void put(const wchar_t *name, DWORD type, const void *data, DWORD size)
{
    const RegistryKey key = createKey(ProgramKey);
    REQUIRE(RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE *>(data), size) == ERROR_SUCCESS);
}

// A REG_SZ's bytes: UTF-16 LE with the terminating null.
std::string registryString(std::u16string_view text)
{
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += char(unit & 0xff);
        bytes += char(unit >> 8);
    }
    // Each unit goes low byte first. For example u"7" becomes '7', 0 and then the two null bytes:
    // four bytes in all, the size of a DWORD.
    return bytes + std::string(2, '\0');
}

void putDword(const wchar_t *name, DWORD value)
{
    put(name, REG_DWORD, &value, sizeof value);
}

// Returns nullopt both when the program's key is missing and when it has no value of that name.
std::optional<RawValue> stored(const wchar_t *name)
{
    const auto values = valuesOf(ProgramKey);
    if (!values)
        return std::nullopt;
    for (const RawValue &value : *values) {
        if (value.name == name)
            return value;
    }
    return std::nullopt;
}

// Each case starts without the program's key; afterwards the key is as it was before the
// suite, and "Tavrik" is gone again if the suite made it.
class ScratchKey
{
public:
    // The REQUIRE_MESSAGE stops the case before the registry is read or changed. The values are
    // copied before both deletes, whose results are ignored because the key may not exist.
    ScratchKey()
    {
        REQUIRE_MESSAGE(mayChangeRegistry(),
                        "these cases change HKEY_CURRENT_USER\\Tavrik\\Zorvane: run them under Wine, or set "
                        "ZORVANE_TEST_REGISTRY=1 to let them (they put the key back as it was)");
        m_companyExisted = keyExists(CompanyKey);
        m_saved = valuesOf(ProgramKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, ProgramKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, ProgramKey);
        REQUIRE_FALSE(keyExists(ProgramKey));
    }

    // Whenever values were saved, the program's key existed, so Tavrik existed too and is not
    // deleted before the key is made again below.
    ~ScratchKey()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, ProgramKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, ProgramKey);
        if (!m_companyExisted)
            RegDeleteKeyW(HKEY_CURRENT_USER, CompanyKey); // only when empty
        if (m_saved) {
            HKEY key = nullptr;
            if (RegCreateKeyExW(HKEY_CURRENT_USER, ProgramKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
                == ERROR_SUCCESS) {
                for (const RawValue &value : *m_saved)
                    RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(), DWORD(value.data.size()));
                RegCloseKey(key);
            }
        }
    }

    ScratchKey(const ScratchKey &) = delete;
    ScratchKey &operator=(const ScratchKey &) = delete;

    bool companyExisted() const { return m_companyExisted; }

private:
    bool m_companyExisted = false;
    std::optional<std::vector<RawValue>> m_saved;
};

// Lets everyone only read the program's key, as an administrator might; the key's own
// security comes back when the case ends.
class ReadOnlyKey
{
public:
    // The first RegGetKeySecurity call only learns the size of the DACL; the second copies it for
    // the destructor. The SDDL string is a protected DACL, so no ACE is inherited from Tavrik,
    // with a single ACE granting KEY_READ to Everyone. The program's key must already exist, since
    // it is opened and not created.
    ReadOnlyKey()
    {
        const RegistryKey key = openForSecurity();
        DWORD size = 0;
        RegGetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
        m_saved.resize(size);
        REQUIRE(RegGetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, m_saved.data(), &size) == ERROR_SUCCESS);
        PSECURITY_DESCRIPTOR readOnly = nullptr;
        REQUIRE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &readOnly,
                                                                     nullptr));
        // The descriptor from the conversion is owned here and released at the end of the
        // constructor, after RegSetKeySecurity has used it.
        const LocalMemory owned(readOnly);
        REQUIRE(RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, readOnly) == ERROR_SUCCESS);
    }

    ~ReadOnlyKey()
    {
        // Reopening with WRITE_DAC still works under the read-only DACL, because a key's owner may
        // always read and change its DACL.
        const RegistryKey key = openForSecurity();
        RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, m_saved.data());
    }

    ReadOnlyKey(const ReadOnlyKey &) = delete;
    ReadOnlyKey &operator=(const ReadOnlyKey &) = delete;

private:
    static RegistryKey openForSecurity()
    {
        HKEY key = nullptr;
        // The result is not checked: a failed open hands RegistryKey a null key.
        RegOpenKeyExW(HKEY_CURRENT_USER, ProgramKey, 0, READ_CONTROL | WRITE_DAC, &key);
        return RegistryKey(key);
    }

    std::vector<BYTE> m_saved;
};

} // namespace

TEST_SUITE("registry")
{
    // The restore creates the program's key when it is missing, but writes no value into it.
    TEST_CASE("a first restore leaves an empty key and restores nothing")
    {
        const ScratchKey scratch;
        TRegistry registry;
        const SettingsStore::Stored restored = SettingsStore::restore(registry);
        CHECK_FALSE(restored.speed);
        CHECK_FALSE(restored.position);
        REQUIRE(keyExists(ProgramKey));
        CHECK(valuesOf(ProgramKey)->empty());
    }

    TEST_CASE("a save stores Speed and Position as REG_DWORDs of four bytes, read back by the restore")
    {
        const ScratchKey scratch;
        struct Row
        {
            const char *name;
            std::int32_t speed;
            std::int32_t position;
        };
        // -5 and 70000 need all 32 bits. -5 is stored as FB FF FF FF, and 70000 = 0x11170 as 70 11
        // 01 00, lowest byte first.
        for (const Row row : {Row{"ordinary", 640, 1234}, Row{"first run's values", 200, 1},
                              Row{"negative and beyond 16 bits", -5, 70000}}) {
            CAPTURE(std::string(row.name));
            TRegistry registry;
            SettingsStore::save(registry, row.speed, row.position);

            for (const auto &[name, expected] :
                 {std::pair(L"Speed", row.speed), std::pair(L"Position", row.position)}) {
                const auto value = stored(name);
                REQUIRE(value);
                CHECK(value->type == REG_DWORD);
                REQUIRE(value->data.size() == 4);
                // The top byte is widened before its shift, so a byte of 0x80 or more cannot
                // overflow the int it would otherwise be promoted to.
                const std::uint32_t little
                    = value->data[0] | value->data[1] << 8 | value->data[2] << 16 | std::uint32_t(value->data[3]) << 24;
                CHECK(little == static_cast<std::uint32_t>(expected));
            }
            // Exactly two values, so the save writes nothing besides Speed and Position.
            CHECK(valuesOf(ProgramKey)->size() == 2);

            const SettingsStore::Stored restored = SettingsStore::restore(registry);
            CHECK(restored.speed == row.speed);
            CHECK(restored.position == row.position);
        }
    }

    TEST_CASE("a value that is not a 4-byte REG_DWORD, or none, ends the restore silently at its step")
    {
        struct Row
        {
            const char *name;
            const wchar_t *value; // which value is damaged or missing
            DWORD type;
            std::string data; // none: the value is missing
            const char16_t *failure;
        };
        const std::string four("\x2C\x01\x00\x00", 4); // 300
        // 300 spread over eight bytes: a REG_DWORD of that size, and a REG_QWORD, must both be
        // refused.
        const std::string eight("\x2C\x01\x00\x00\x00\x00\x00\x00", 8);
        const std::string text = registryString(u"300");
        const Row rows[] = {
            {"Speed a string", L"Speed", REG_SZ, text, u"Invalid data type for 'Speed'"},
            {"Speed a string of four bytes", L"Speed", REG_SZ, registryString(u"7"), u"Invalid data type for 'Speed'"},
            {"Speed a REG_DWORD of two bytes", L"Speed", REG_DWORD, std::string("\x2C\x01", 2),
             u"Invalid data type for 'Speed'"},
            {"Speed a REG_DWORD of eight bytes", L"Speed", REG_DWORD, eight, u"Invalid data type for 'Speed'"},
            {"Speed a REG_QWORD", L"Speed", REG_QWORD, eight, u"Invalid data type for 'Speed'"},
            {"Speed four bytes of REG_BINARY", L"Speed", REG_BINARY, four, u"Invalid data type for 'Speed'"},
            {"Speed a big-endian DWORD", L"Speed", REG_DWORD_BIG_ENDIAN, four, u"Invalid data type for 'Speed'"},
            {"Speed missing", L"Speed", REG_NONE, {}, u"Failed to get data for 'Speed'"},
            {"Position a string", L"Position", REG_SZ, text, u"Invalid data type for 'Position'"},
            {"Position a REG_QWORD", L"Position", REG_QWORD, eight, u"Invalid data type for 'Position'"},
            {"Position missing", L"Position", REG_NONE, {}, u"Failed to get data for 'Position'"},
        };
        for (const Row &row : rows) {
            CAPTURE(std::string(row.name));
            const ScratchKey scratch;
            // When Position is the bad value, a good Speed is stored so that the restore gets as
            // far as Position. Otherwise a good Position is stored, and a bad Speed still leaves
            // both results empty, because the restore stops at its first bad step.
            const bool speedIsGood = std::wstring_view(row.value) == L"Position";
            if (speedIsGood)
                putDword(L"Speed", 640);
            else
                putDword(L"Position", 77);
            // Empty data marks a missing value: only the key is made sure of, and the named value
            // is never written.
            if (!row.data.empty())
                put(row.value, row.type, row.data.data(), DWORD(row.data.size()));
            else
                createKey(ProgramKey);

            TRegistry registry;
            const SettingsStore::Stored restored = SettingsStore::restore(registry);
            CHECK(restored.speed == (speedIsGood ? std::optional<std::int32_t>(640) : std::nullopt));
            CHECK_FALSE(restored.position);

            // Reading the bad value directly brings out the Failure that the restore kept silent.
            REQUIRE(registry.OpenKey(u"Tavrik\\Zorvane", false));
            CHECK(failureOf([&] { registry.ReadInteger(fromWide(row.value)); }) == row.failure);
        }
    }

    TEST_CASE("without an open key, reads and writes fail as such")
    {
        const ScratchKey scratch;
        TRegistry registry;
        CHECK(failureOf([&] { registry.ReadInteger(u"Speed"); }) == u"Failed to get data for 'Speed'");
        CHECK(failureOf([&] { registry.WriteInteger(u"Speed", 300); }) == u"Failed to set data for 'Speed'");

        // Opening without leave to create finds nothing and makes nothing.
        CHECK_FALSE(registry.OpenKey(u"Tavrik\\Zorvane", false));
        CHECK_FALSE(keyExists(ProgramKey));
        CHECK(failureOf([&] { registry.WriteInteger(u"Position", 1); }) == u"Failed to set data for 'Position'");

        // After CloseKey, reads fail again as they did before any key was opened.
        REQUIRE(registry.OpenKey(u"Tavrik\\Zorvane", true));
        registry.WriteInteger(u"Speed", 300);
        registry.CloseKey();
        CHECK(failureOf([&] { registry.ReadInteger(u"Speed"); }) == u"Failed to get data for 'Speed'");
    }

    // HKEY_CURRENT_USER\Tavrik is made volatile for the case, so it must not be there before.
    // It is on a Windows where the program has run, or after a run of this suite was cut
    // short; the case is skipped there, in the count.
    TEST_CASE("a key that cannot be created: the save says so at Speed, the restore stays silent"
              * doctest::skip(keyExists(CompanyKey)))
    {
        const ScratchKey scratch;
        REQUIRE_FALSE(scratch.companyExisted());
        // Below a volatile key only volatile keys may be made, and ours is not one.
        createKey(CompanyKey, REG_OPTION_VOLATILE);
        TRegistry registry;
        // Speed is the first value the save writes, so its name is the one in the Failure.
        CHECK(failureOf([&] { SettingsStore::save(registry, 300, 5); }) == u"Failed to set data for 'Speed'");
        const SettingsStore::Stored restored = SettingsStore::restore(registry);
        CHECK_FALSE(restored.speed);
        CHECK_FALSE(restored.position);
        // The restore cannot create the key either, and it leaves it missing.
        CHECK_FALSE(keyExists(ProgramKey));
    }

    TEST_CASE("a key the user may only read is restored, and its save fails at Speed leaving it as it was")
    {
        const ScratchKey scratch;
        putDword(L"Speed", 640);
        putDword(L"Position", 77);
        // The key is made read-only only after both values are stored.
        const ReadOnlyKey readOnly;

        TRegistry registry;
        const SettingsStore::Stored restored = SettingsStore::restore(registry);
        CHECK(restored.speed == 640);
        CHECK(restored.position == 77);
        CHECK(failureOf([&] { SettingsStore::save(registry, 300, 5); }) == u"Failed to set data for 'Speed'");

        // 640 is 0x280, so its first two bytes, 80 and 02, are still the old value after the
        // failed save.
        const auto speed = stored(L"Speed");
        REQUIRE(speed);
        REQUIRE(speed->data.size() == 4);
        CHECK(speed->data[0] == (640 & 0xff));
        CHECK(speed->data[1] == (640 >> 8));
    }

    TEST_CASE("a write to a key deleted while it is open fails with the value's name")
    {
        const ScratchKey scratch;
        TRegistry registry;
        REQUIRE(registry.OpenKey(u"Tavrik\\Zorvane", true));
        registry.WriteInteger(u"Speed", 300);
        // The open handle stays with the registry object, but the key behind it is gone. The next
        // write fails and names its value.
        REQUIRE(RegDeleteTreeW(HKEY_CURRENT_USER, ProgramKey) == ERROR_SUCCESS);
        RegDeleteKeyW(HKEY_CURRENT_USER, ProgramKey);
        CHECK(failureOf([&] { registry.WriteInteger(u"Position", 1); }) == u"Failed to set data for 'Position'");
    }
}
