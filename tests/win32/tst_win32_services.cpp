// The Windows services of the Win32 layer against the real system: the registry key, the
// ANSI code page, reading files, the wait between two words, and the resources packed into
// the executable.
#include "AnsiCodePage.h"
#include "CoreTest.h"
#include "DecodeCases.h"
#include "ErrorReport.h"
#include "EventLoop.h"
#include "Failure.h"
#include "Handles.h"
#include "Registry.h"
#include "SettingsStore.h"
#include "Strings.h"
#include "TextDecoding.h"
#include "TextFileReader.h"
#include "Unicode.h"
#include "resource.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Reads into a buffer of 32767 characters, the largest value the system allows.
// GetEnvironmentVariableW returns the characters copied without the null, or 0 for a missing
// variable; a result not below the buffer size would be the size it needs, and that is cut to
// empty too, so missing, empty and oversized all give "".
std::wstring environment(const wchar_t *name)
{
    std::wstring value(32767, L'\0');
    const DWORD size = GetEnvironmentVariableW(name, value.data(), DWORD(value.size()));
    value.resize(size < value.size() ? size : 0);
    return value;
}

// Converts the platform's wide strings into the UTF-16 strings the core's messages use.
std::u16string u16(std::wstring_view text)
{
    return fromWide(text);
}

// Returns the message of the Failure the action throws, or an empty string when it returns
// normally; any other exception passes through and fails the case. Comparing the result with an
// expected message thus checks both that the call failed and how.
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

// ---------------------------------------------------------------------------------------
// The registry

constexpr wchar_t CompanyKey[] = L"Tavrik";
// Paths relative to HKEY_CURRENT_USER; the program's key lies directly below the company key,
// which is why ScratchKey also notes whether the parent existed.
constexpr wchar_t ProgramKey[] = L"Tavrik\\Zorvane";

// These cases change HKEY_CURRENT_USER\Tavrik\Zorvane. They run in the suites' own Wine
// prefix, or where someone asked for them knowingly, and put back whatever was there.
bool mayChangeRegistry()
{
    // Only with one of these two environment variables set as tested may the registry cases run;
    // otherwise ScratchKey fails the case before touching anything.
    return !environment(L"WINEPREFIX").empty() || environment(L"ZORVANE_TEST_REGISTRY") == L"1";
}

// A value exactly as it lay in the registry, name, type and raw bytes, so that it can be written
// back unchanged after a case.
struct RawValue
{
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
};

// Success in opening for reading is the whole test; the handle is closed at once.
bool keyExists(const wchar_t *path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Returns nullopt when the key cannot be opened and an empty vector for a key with no values;
// ScratchKey and the first registry case rely on that difference. Enumeration stops at the first
// index that does not succeed, normally when the values run out.
std::optional<std::vector<RawValue>> valuesOf(const wchar_t *path)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    // RegistryKey takes over the handle, so it closes however the loop ends.
    const RegistryKey key(opened);
    std::vector<RawValue> values;
    for (DWORD index = 0;; ++index) {
        // 16384 characters cover the longest value name the registry allows; nameSize goes in as
        // the buffer size and comes back as the name's length without its null.
        std::wstring name(16384, L'\0');
        DWORD nameSize = DWORD(name.size());
        DWORD type = 0;
        DWORD dataSize = 0;
        // This first call passes no data buffer and learns only the type and byte count;
        // RegQueryValueExW then fills a buffer of exactly that size.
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

// Creates the key or opens it if it exists, failing the case otherwise; options lets a case make a
// volatile key. The returned handle is the caller's, and a discarded result closes it at once.
RegistryKey createKey(const wchar_t *path, DWORD options = REG_OPTION_NON_VOLATILE)
{
    HKEY key = nullptr;
    REQUIRE(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key, nullptr)
            == ERROR_SUCCESS);
    return RegistryKey(key);
}

// Opens or creates the program key for every write, so writing a value also brings the key into
// being; the handle closes on return.
void put(const wchar_t *name, DWORD type, const void *data, DWORD size)
{
    const RegistryKey key = createKey(ProgramKey);
    REQUIRE(RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE *>(data), size) == ERROR_SUCCESS);
}

// A REG_SZ's bytes: UTF-16 LE with the terminating null.
std::string registryString(std::u16string_view text)
{
    // Each UTF-16 unit becomes its low byte then its high byte, and two zero bytes end the string:
    // u"7" gives 4 bytes, the size of a DWORD, and u"300" gives 8.
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += char(unit & 0xff);
        bytes += char(unit >> 8);
    }
    return bytes + std::string(2, '\0');
}

void putDword(const wchar_t *name, DWORD value)
{
    // sizeof value makes the data exactly the 4 bytes of the DWORD in the machine's little-endian
    // order.
    put(name, REG_DWORD, &value, sizeof value);
}

// Reads the whole key again on every call and picks the value by exact name; a missing key or
// value gives nullopt.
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
    // Saves whether the company key existed and the program key's values, then deletes the program
    // key and confirms it is gone, so every case begins without it.
    ScratchKey()
    {
        REQUIRE_MESSAGE(mayChangeRegistry(),
                        "these cases change HKEY_CURRENT_USER\\Tavrik\\Zorvane: run them under Wine, or set "
                        "ZORVANE_TEST_REGISTRY=1 to let them (they put the key back as it was)");
        m_companyExisted = keyExists(CompanyKey);
        m_saved = valuesOf(ProgramKey);
        // RegDeleteTreeW clears what the key holds and RegDeleteKeyW removes the key if it is
        // left; the REQUIRE below checks the outcome rather than either call.
        RegDeleteTreeW(HKEY_CURRENT_USER, ProgramKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, ProgramKey);
        REQUIRE_FALSE(keyExists(ProgramKey));
    }

    // Runs however the case ends. It deletes what the case left, removes the company key only when
    // the suite found none (RegDeleteKeyW will not remove a key that still has subkeys), then
    // recreates the program key with its saved values if it existed before. Failures are ignored,
    // since a destructor cannot stop the case.
    ~ScratchKey()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, ProgramKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, ProgramKey);
        if (!m_companyExisted)
            RegDeleteKeyW(HKEY_CURRENT_USER, CompanyKey); // only when empty
        // A key that existed without values comes back empty; one that did not exist is not made.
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

    // Lets a case leave alone a company key that was there before the suite.
    bool companyExisted() const { return m_companyExisted; }

private:
    bool m_companyExisted = false;
    // nullopt when the program key did not exist before the case.
    std::optional<std::vector<RawValue>> m_saved;
};

// Lets everyone only read the program's key, as an administrator might; the key's own
// security comes back when the case ends.
class ReadOnlyKey
{
public:
    // The program key must already exist. Its DACL is read with two calls, one for the size and
    // one for the bytes, and kept for the destructor; then a protected DACL from the SDDL string
    // replaces it, letting everyone only read the key and admitting no inherited entries.
    // LocalMemory frees the converted descriptor once it is applied.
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
        const LocalMemory owned(readOnly);
        REQUIRE(RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, readOnly) == ERROR_SUCCESS);
    }

    // Puts the saved DACL back. This has to happen before ScratchKey deletes the key, which holds
    // when the ReadOnlyKey is declared after the ScratchKey in the same scope.
    ~ReadOnlyKey()
    {
        const RegistryKey key = openForSecurity();
        RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, m_saved.data());
    }

    ReadOnlyKey(const ReadOnlyKey &) = delete;
    ReadOnlyKey &operator=(const ReadOnlyKey &) = delete;

private:
    // Asks only for READ_CONTROL and WRITE_DAC, the rights to read and replace the DACL, rather
    // than any right on the key's values.
    static RegistryKey openForSecurity()
    {
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_CURRENT_USER, ProgramKey, 0, READ_CONTROL | WRITE_DAC, &key);
        return RegistryKey(key);
    }

    std::vector<BYTE> m_saved;
};

// ---------------------------------------------------------------------------------------
// Files

std::u16string cannotOpen(std::wstring_view fullPath, std::u16string_view reason)
{
    // The failure text expected for a path that will not open: the full path in quotes, a full
    // stop, then the reason, as in Cannot open file "C:\x.txt". Access is denied.
    return u"Cannot open file \"" + u16(fullPath) + u"\". " + std::u16string(reason);
}

// The reasons a load fails with when the text is more than the capacity allows and when the path
// is not an ordinary file.
const std::u16string TooLarge = u"Text exceeds memo capacity";
const std::u16string NotRegular = u"Not a regular file";

// The outcome of a load: the decoded text on success, or the Failure's message with the text left
// empty.
struct Loaded
{
    std::u16string text;
    std::u16string failure;
};

// Reads and decodes a file as the Open command does.
Loaded load(std::wstring_view path, const TextCapacity &capacity)
{
    // Reads with a byte limit derived from the capacity's code units, so an oversized file is
    // refused before decoding, then decodes within the capacity, falling back to the system's ANSI
    // code page for text that is not UTF-8. Only Failure is caught; any other exception fails the
    // case.
    try {
        TextFileReader reader;
        const std::string bytes = reader.readFile(u16(path), TextDecoding::byteLimit(std::size_t(capacity.units)));
        return {TextDecoding::decodeText(bytes, capacity, SystemAnsiCodePage()), {}};
    } catch (const Failure &failure) {
        return {{}, failure.message()};
    }
}

// Gives only the unit count, 1000 by default.
Loaded load(std::wstring_view path, std::ptrdiff_t units = 1000)
{
    return load(path, TextCapacity{units});
}

std::wstring longForm(const std::wstring &path)
{
    return L"\\\\?\\" + path;
}

// Deletes depth first, each subfolder's contents before the subfolder and the folder itself last,
// since RemoveDirectoryW removes only empty folders. Attributes are reset before each delete so a
// read-only file does not stay behind. Errors are ignored, as this runs from a destructor.
void removeTree(const std::wstring &path)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(longForm(path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // The search lists the folder's own "." and ".." entries; recursing into them would
            // never end.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(child);
            } else {
                SetFileAttributesW(longForm(child).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(longForm(child).c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(longForm(path).c_str());
}

// A folder of fixtures of its own for each case, under the user's temporary folder.
class ScratchFolder
{
public:
    // The process ID and a counter that grows with each folder keep names apart across concurrent
    // runs and across the cases of one run: with process 4242 the third folder ends in -4242-3.
    // GetTempPathW ends its path with a backslash, so the name is appended directly;
    // CreateDirectoryW fails the case if the name is taken.
    ScratchFolder()
    {
        static int made = 0;
        wchar_t temp[MAX_PATH + 1];
        const DWORD size = GetTempPathW(MAX_PATH + 1, temp);
        REQUIRE(size > 0);
        m_path = std::wstring(temp, size) + L"zorvane-" + std::to_wstring(GetCurrentProcessId()) + L"-"
            + std::to_wstring(++made);
        REQUIRE(CreateDirectoryW(longForm(m_path).c_str(), nullptr));
    }
    // Everything the case wrote goes with the folder, even after a failed REQUIRE.
    ~ScratchFolder() { removeTree(m_path); }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::wstring &path() const { return m_path; }
    // name may contain backslashes, reaching into subfolders made earlier.
    std::wstring path(std::wstring_view name) const { return m_path + L"\\" + std::wstring(name); }

    // Creates or truncates the file, writes every byte, and closes it when the handle leaves
    // scope, so no handle of its own is open when the case reads it. Returns the full path.
    std::wstring write(std::wstring_view name, std::string_view bytes) const
    {
        const std::wstring file = path(name);
        const KernelHandle handle = ownFile(CreateFileW(longForm(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        REQUIRE(handle);
        DWORD written = 0;
        REQUIRE(WriteFile(handle.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr));
        REQUIRE(written == bytes.size());
        return file;
    }

    // Makes a single level, whose parent must exist; the long-path case builds its chain one level
    // at a time for this reason.
    std::wstring folder(std::wstring_view name) const
    {
        const std::wstring folder = path(name);
        REQUIRE(CreateDirectoryW(longForm(folder).c_str(), nullptr));
        return folder;
    }

private:
    std::wstring m_path;
};

// Restores the working folder on every path out of a case.
class CurrentFolder
{
public:
    // Keeps as many characters of the working folder as GetCurrentDirectoryW reports, then
    // switches, failing the case if the new folder cannot be set.
    explicit CurrentFolder(const std::wstring &path)
    {
        wchar_t saved[MAX_PATH + 1];
        m_saved.assign(saved, GetCurrentDirectoryW(MAX_PATH + 1, saved));
        REQUIRE(SetCurrentDirectoryW(path.c_str()));
    }
    ~CurrentFolder() { SetCurrentDirectoryW(m_saved.c_str()); }
    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
    std::wstring m_saved;
};

// A file held open by someone else, as another program would hold it.
KernelHandle holdOpen(const std::wstring &path, DWORD access, DWORD share)
{
    // Opens the plain path rather than the long form, with the sharing given; the sharing case
    // then sees how the reader fares against this holder.
    KernelHandle held
        = ownFile(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    REQUIRE(held);
    return held;
}

// Whether nobody has the file open any more: only then may one open it with no sharing.
bool isClosed(const std::wstring &path)
{
    // The handle of this exclusive open closes as soon as the temporary owner goes, so the check
    // leaves nothing open.
    return bool(ownFile(CreateFileW(longForm(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr)));
}

// ---------------------------------------------------------------------------------------
// Resources

struct Resource
{
    // A resource's place in memory and byte count; null and zero when it is missing.
    const BYTE *data = nullptr;
    DWORD size = 0;
};

// Finds the resource in the executable's own module and returns a pointer into its loaded image,
// nothing to free; a missing resource gives the empty Resource.
Resource resource(const wchar_t *name, const wchar_t *type)
{
    const HRSRC found = FindResourceW(nullptr, name, type);
    if (!found)
        return {};
    return {static_cast<const BYTE *>(LockResource(LoadResource(nullptr, found))), SizeofResource(nullptr, found)};
}

// The bytes seen as narrow text in place; empty when the resource is missing.
std::string_view resourceText(const wchar_t *name, const wchar_t *type)
{
    const Resource found = resource(name, type);
    return {reinterpret_cast<const char *>(found.data), found.size};
}

#pragma pack(push, 2)
// A group icon directory entry in its stored 14-byte form, which the 2-byte packing reproduces; a
// width of 0 means 256, as in the ICO format.
struct GroupIconEntry
{
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
// The 6-byte header before the entries; count gives their number.
struct GroupIconHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

// Copies the header out, checks that the resource holds count entries after it, then copies them:
// five entries need 6 + 5 × 14 = 76 bytes.
std::vector<GroupIconEntry> iconSizes()
{
    const Resource group = resource(MAKEINTRESOURCEW(IDI_ZORVANE), RT_GROUP_ICON);
    REQUIRE(group.data);
    GroupIconHeader header;
    std::memcpy(&header, group.data, sizeof header);
    // Checked before the copy, so a large count cannot read past the resource.
    REQUIRE(group.size >= sizeof header + header.count * sizeof(GroupIconEntry));
    std::vector<GroupIconEntry> entries(header.count);
    std::memcpy(entries.data(), group.data + sizeof header, header.count * sizeof(GroupIconEntry));
    return entries;
}

// A 32-bit top-down picture the size of the icon, white until the icon is drawn on it.
struct Canvas
{
    // A top-down 32-bit DIB, so at(x, y) counts rows from the top and each pixel is one 0x00RRGGBB
    // value.
    explicit Canvas(int size)
        : size(size)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size;
        info.bmiHeader.biHeight = -size;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        REQUIRE(bitmap);
        pixels = static_cast<std::uint32_t *>(bits);
        std::fill(pixels, pixels + size * size, 0x00ffffffu);
    }
    // Masks off whatever drawing leaves in the top byte; x and y must be inside the canvas.
    std::uint32_t at(int x, int y) const { return pixels[y * size + x] & 0xffffff; }

    int size;
    GdiHandle<HBITMAP> bitmap;
    std::uint32_t *pixels = nullptr;
};

// Weighted brightness in 0..255: white 255, black 0, pure green 0x00ff00 gives 587 × 255 / 1000 =
// 149.
int luma(std::uint32_t rgb)
{
    return (299 * int((rgb >> 16) & 0xff) + 587 * int((rgb >> 8) & 0xff) + 114 * int(rgb & 0xff)) / 1000;
}

// VerQueryValueW counts the string's characters with its null, which length - 1 removes; a missing
// value gives an empty string.
std::wstring versionString(const std::vector<BYTE> &block, const wchar_t *name)
{
    void *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0)
        return {};
    return std::wstring(static_cast<const wchar_t *>(value), length - 1);
}

} // namespace

TEST_SUITE("registry")
{
    // The restore creates the missing key, leaves it empty and gives neither setting.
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
        // The rows include a negative speed and a position above 65535 to show all four bytes are
        // kept: -5 is stored as 0xFFFFFFFB, bytes FB FF FF FF.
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
                // Joins the bytes low byte first; the top byte is widened before its shift into
                // bit 31.
                const std::uint32_t little
                    = value->data[0] | value->data[1] << 8 | value->data[2] << 16 | std::uint32_t(value->data[3]) << 24;
                CHECK(little == static_cast<std::uint32_t>(expected));
            }
            // The save writes nothing besides the two values.
            CHECK(valuesOf(ProgramKey)->size() == 2);

            // The same TRegistry that saved reads back.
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
        // The eight-byte form is the same number with four zero bytes more, used both as a
        // too-long REG_DWORD and as a REG_QWORD.
        const std::string four("\x2C\x01\x00\x00", 4); // 300
        const std::string eight("\x2C\x01\x00\x00\x00\x00\x00\x00", 8);
        const std::string text = registryString(u"300");
        // Each row damages or leaves out one value. The four-byte string shows that the type is
        // checked, not only the size: u"7" yields exactly 4 bytes.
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
            // With Position damaged, Speed is written good and must come back; with Speed damaged,
            // Position is written good but must still not come back, because the restore stops at
            // Speed.
            const bool speedIsGood = std::wstring_view(row.value) == L"Position";
            if (speedIsGood)
                putDword(L"Speed", 640);
            else
                putDword(L"Position", 77);
            // An empty data string marks a missing value, so only the key is made, and it exists
            // already from putDword.
            if (!row.data.empty())
                put(row.value, row.type, row.data.data(), DWORD(row.data.size()));
            else
                createKey(ProgramKey);

            TRegistry registry;
            const SettingsStore::Stored restored = SettingsStore::restore(registry);
            CHECK(restored.speed == (speedIsGood ? std::optional<std::int32_t>(640) : std::nullopt));
            CHECK_FALSE(restored.position);

            // Reading the damaged value directly shows the failure the restore passed over in
            // silence.
            REQUIRE(registry.OpenKey(u"Tavrik\\Zorvane", false));
            CHECK(failureOf([&] { registry.ReadInteger(u16(row.value)); }) == row.failure);
        }
    }

    TEST_CASE("without an open key, reads and writes fail as such")
    {
        const ScratchKey scratch;
        TRegistry registry;
        // Before any OpenKey, reads and writes both fail, naming the value.
        CHECK(failureOf([&] { registry.ReadInteger(u"Speed"); }) == u"Failed to get data for 'Speed'");
        CHECK(failureOf([&] { registry.WriteInteger(u"Speed", 300); }) == u"Failed to set data for 'Speed'");

        // Opening without leave to create finds nothing and makes nothing.
        CHECK_FALSE(registry.OpenKey(u"Tavrik\\Zorvane", false));
        // A failed OpenKey without leave to create leaves no key and no open key behind.
        CHECK_FALSE(keyExists(ProgramKey));
        CHECK(failureOf([&] { registry.WriteInteger(u"Position", 1); }) == u"Failed to set data for 'Position'");

        // With leave to create the key appears and the write succeeds; after CloseKey the read
        // fails as before.
        REQUIRE(registry.OpenKey(u"Tavrik\\Zorvane", true));
        registry.WriteInteger(u"Speed", 300);
        registry.CloseKey();
        CHECK(failureOf([&] { registry.ReadInteger(u"Speed"); }) == u"Failed to get data for 'Speed'");
    }

    TEST_CASE("a key that cannot be created: the save says so at Speed, the restore stays silent")
    {
        const ScratchKey scratch;
        // Only a company key made by this case can be volatile; one that was already there is left
        // as it is and the case ends with a note.
        if (scratch.companyExisted()) {
            MESSAGE("HKEY_CURRENT_USER\\Tavrik holds keys of its own here; not replaced by a volatile one");
            return;
        }
        // Below a volatile key only volatile keys may be made, and ours is not one.
        createKey(CompanyKey, REG_OPTION_VOLATILE);
        // The program key cannot be created below the volatile company key, so every step that
        // needs it fails.
        TRegistry registry;
        CHECK(failureOf([&] { SettingsStore::save(registry, 300, 5); }) == u"Failed to set data for 'Speed'");
        const SettingsStore::Stored restored = SettingsStore::restore(registry);
        CHECK_FALSE(restored.speed);
        CHECK_FALSE(restored.position);
        // Neither the save nor the restore made the key; ScratchKey later removes the volatile
        // company key, since none existed before.
        CHECK_FALSE(keyExists(ProgramKey));
    }

    TEST_CASE("a key the user may only read is restored, and its save fails at Speed leaving it as it was")
    {
        const ScratchKey scratch;
        // The values go in before the key becomes read-only.
        putDword(L"Speed", 640);
        putDword(L"Position", 77);
        // Declared after scratch, so its destructor puts the DACL back before ScratchKey deletes
        // the key.
        const ReadOnlyKey readOnly;

        TRegistry registry;
        const SettingsStore::Stored restored = SettingsStore::restore(registry);
        CHECK(restored.speed == 640);
        CHECK(restored.position == 77);
        // The save is refused at its first value, and Speed keeps 640, which is 0x280: bytes 0x80
        // and 0x02.
        CHECK(failureOf([&] { SettingsStore::save(registry, 300, 5); }) == u"Failed to set data for 'Speed'");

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
        // The key is deleted under the open handle; the next write through it fails and the
        // message names Position.
        REQUIRE(RegDeleteTreeW(HKEY_CURRENT_USER, ProgramKey) == ERROR_SUCCESS);
        RegDeleteKeyW(HKEY_CURRENT_USER, ProgramKey);
        CHECK(failureOf([&] { registry.WriteInteger(u"Position", 1); }) == u"Failed to set data for 'Position'");
    }
}

TEST_SUITE("ANSI code page")
{
    TEST_CASE("the fallback for text that is not UTF-8 is the system's code page, windows-1252 in the suites' prefix")
    {
        // Stops the case on any other system code page, since the expected characters below belong
        // to 1252.
        REQUIRE_MESSAGE(GetACP() == 1252, "the suites expect a Western system (code page 1252); this one has ",
                        GetACP());
        CHECK(SystemAnsiCodePage().codePage() == 1252);

        // 80..9F as windows-1252 has them; the five bytes it leaves out stay C1 controls.
        std::string bytes;
        // The 32 bytes 0x80 to 0x9F, matching the 32 characters expected. In the check after this
        // one, C3 A9 would be a character in UTF-8 but EF 76 is not, so the whole text falls back
        // to windows-1252 and C3 A9 become two characters.
        for (int byte = 0x80; byte <= 0x9F; ++byte)
            bytes += char(byte);
        const std::u16string expected = u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021"
                                        u"\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
                                        u"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
                                        u"\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";
        // TextCapacity{} keeps every limit at its default.
        CHECK(TextDecoding::decodeText(bytes, TextCapacity{}, SystemAnsiCodePage()) == expected);
        // Latin-1 above them, after a start that looked like UTF-8.
        CHECK(TextDecoding::decodeText("caf\xC3\xA9 na\xEFve \xA9", TextCapacity{}, SystemAnsiCodePage())
              == u"caf\u00C3\u00A9 na\u00EFve \u00A9");
    }

    TEST_CASE("the system's windows-1252 agrees with the core's on every byte")
    {
        std::string every;
        for (int byte = 0; byte < 256; ++byte)
            every += char(byte);
        // A code page given explicitly; each of the 256 bytes, defined or not, must give one unit,
        // equal to the core's own table.
        const std::u16string system = SystemAnsiCodePage(1252).toUtf16(every);
        REQUIRE(system.size() == 256);
        CHECK(system == TextDecoding::Windows1252().toUtf16(every));
    }

    TEST_CASE("other code pages decode as their tables say")
    {
        struct Row
        {
            unsigned codePage;
            std::string bytes;
            std::u16string text;
        };
        // Single-byte pages, the double-byte page 932 and UTF-8 as 65001.
        const Row rows[] = {
            {1250, "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1", u"Zażółć gęślą jaźń"},
            {1251, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0", u"Привет, мир"},
            {1253, "\xE1\xE2\xE3 \xC4", u"αβγ Δ"},
            {932, "\x93\xFA\x96\x7B\x8C\xEA abc \x83\x65\x83\x4C\x83\x58\x83\x67", u"日本語 abc テキスト"},
            {65001, "na\xC3\xAFve \xE2\x82\xAC", u"naïve €"},
        };
        for (const Row &row : rows) {
            CAPTURE(row.codePage);
            CHECK(SystemAnsiCodePage(row.codePage).toUtf16(row.bytes) == row.text);
        }
    }

    TEST_CASE("odd bytes never make the decoding fail")
    {
        struct Row
        {
            unsigned codePage;
            std::string bytes;
        };
        const Row rows[] = {
            {932, "abc\x93"},            // a lead byte at the very end
            {932, "\x93\x7F\x81\x20"},   // lead bytes with no trail byte of theirs
            {936, "\xFF\xFF\x80"},       // bytes the code page does not define
            {65001, "\xC3\x28\xF0\x9F"}, // UTF-8 cut short and ill-formed
            {1253, "\xAA\xD2\xFF"},      // holes of windows-1253
        };
        // Whatever the bytes, decoding must not throw, must give some text, and never more UTF-16
        // units than input bytes.
        for (const Row &row : rows) {
            CAPTURE(row.codePage);
            std::u16string text;
            CHECK_NOTHROW(text = SystemAnsiCodePage(row.codePage).toUtf16(row.bytes));
            CHECK_FALSE(text.empty());
            CHECK(text.size() <= row.bytes.size());
        }
    }

    TEST_CASE("a text decoded in portions is the text decoded whole: no character is cut at a seam")
    {
        struct Row
        {
            unsigned codePage;
            std::string bytes;
            std::u16string text;
        };
        const Row rows[] = {
            {1252, "\x80 caf\xE9 ", u"€ café "},
            {932,
             "\x93\xFA\x96\x7B\x8C\xEA"
             "a",
             u"日本語a"},
            {932, "\x83\x65\x83\x4C\x83\x58\x83\x67 ", u"テキスト "},
            {65001, "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\xE2\x82\xAC\xF0\x9D\x84\x9E", u"żółć€𝄞"},
        };
        for (const Row &row : rows) {
            std::string bytes;
            std::u16string text;
            // 37 copies move the portion boundaries to many offsets inside characters: the 7-byte
            // row of 932 in 4-byte portions has seams at 4, 8, 12 and on, and 8 falls inside a
            // two-byte character of the second copy.
            for (int i = 0; i < 37; ++i) {
                bytes += row.bytes;
                text += row.text;
            }
            // Portions of 4 to 7 bytes, and 64.
            for (const std::size_t portion : {4, 5, 6, 7, 64}) {
                CAPTURE(row.codePage);
                CAPTURE(portion);
                CHECK(SystemAnsiCodePage(row.codePage, portion).toUtf16(bytes) == text);
            }
        }
    }

    TEST_CASE("a text as large as the text box holds decodes whole")
    {
        // 4 Mi pieces of 4 bytes make 16 MiB; under windows-1252 each byte gives one unit, so the
        // two sizes must match.
        const std::size_t pieces = 4 * 1024 * 1024;
        std::string bytes;
        bytes.reserve(4 * pieces);
        for (std::size_t i = 0; i < pieces; ++i)
            bytes += "\x80xy\xE9";
        const std::u16string text = SystemAnsiCodePage(1252).toUtf16(bytes);
        REQUIRE(text.size() == bytes.size());
        CHECK(text.substr(0, 8) == u"€xyé€xyé");
        CHECK(text.substr(text.size() - 4) == u"€xyé");
    }
}

TEST_SUITE("text files")
{
    // The decoding cases of the core's suite, through a file on disk and the system's
    // windows-1252.
    TEST_CASE("a file's bytes become the text box's text")
    {
        // Each row rewrites the same fixture, so no row sees another's bytes.
        const ScratchFolder folder;
        for (const DecodeCases::Case &row : DecodeCases::decoded) {
            CAPTURE(std::string(row.name));
            const Loaded loaded = load(folder.write(L"fixture.txt", row.bytes));
            CHECK(loaded.failure == u"");
            CHECK(loaded.text == row.text);
        }
    }

    TEST_CASE("a text beyond the text box's capacity, its lines or their length is too large")
    {
        const ScratchFolder folder;
        for (const DecodeCases::CapacityCase &row : DecodeCases::capacity) {
            CAPTURE(std::string(row.name));
            // A text within capacity loads whole at its stated length; a longer one fails with
            // TooLarge.
            const Loaded loaded = load(folder.write(L"capacity.txt", row.bytes), std::ptrdiff_t(row.capacity));
            if (row.length <= row.capacity) {
                CHECK(loaded.failure == u"");
                CHECK(loaded.text.size() == row.length);
            } else {
                CHECK(loaded.failure == TooLarge);
            }
        }
        // The limits on line count and line length are given with 1000 units of room, so only they
        // decide.
        for (const DecodeCases::LinesCase &row : DecodeCases::lines) {
            CAPTURE(std::string(row.name));
            const Loaded loaded
                = load(folder.write(L"lines.txt", row.bytes), TextCapacity{1000, row.lines, row.lineLength});
            CHECK(loaded.failure == (row.fits ? u"" : TooLarge));
        }
    }

    TEST_CASE("any path the user can name opens: long ones, other scripts, relative ones")
    {
        const ScratchFolder folder;

        SUBCASE("longer than MAX_PATH")
        {
            std::wstring relative;
            // Adds folder names, creating each level on the way, until the scratch path and the
            // chain reach 300 characters; the file's path then passes MAX_PATH, which is 260.
            while (folder.path().size() + relative.size() < 300) {
                relative += (relative.empty() ? L"" : L"\\") + std::wstring(L"a-folder-name-of-forty-characters-or-so");
                folder.folder(relative);
            }
            const std::wstring deep = folder.path(relative);
            const std::wstring file = deep + L"\\long.txt";
            REQUIRE(file.size() > MAX_PATH);
            // write takes a name relative to the scratch folder: the full path less the folder and
            // its backslash.
            folder.write(file.substr(folder.path().size() + 1), "deep\n");
            // The line break comes back as CR LF, through the plain path and the prefixed one
            // alike.
            CHECK(load(file).text == u"deep\r\n");
            CHECK(load(longForm(file)).text == u"deep\r\n");
            // The report names it as the user knows it, without the prefix.
            const std::wstring missing = deep + L"\\missing.txt";
            // Even when given the prefixed path, the report shows it without the prefix.
            CHECK(load(longForm(missing)).failure == cannotOpen(missing, systemReason(ERROR_FILE_NOT_FOUND)));
            CHECK(load(missing).failure == cannotOpen(missing, systemReason(ERROR_FILE_NOT_FOUND)));
        }

        SUBCASE("letters of any script")
        {
            // The name uses characters outside any single code page; the content is UTF-8 and
            // decodes as such.
            const std::wstring file = folder.write(L"Zażółć — 文字.txt", "gęś\n");
            const Loaded loaded = load(file);
            CHECK(loaded.failure == u"");
            CHECK(loaded.text == u"gęś\r\n");
            const std::wstring missing = folder.path(L"Zażółć — 文字 (2).txt");
            CHECK(load(missing).failure == cannotOpen(missing, systemReason(ERROR_FILE_NOT_FOUND)));
        }

        SUBCASE("relative to the working folder, reported in full")
        {
            folder.write(L"here.txt", "here");
            // Restored when the subcase ends, however it ends.
            const CurrentFolder inFixtures(folder.path());
            CHECK(load(L"here.txt").text == u"here");
            // The ".." cancels the missing sub folder by name before the file is sought.
            CHECK(load(L".\\sub\\..\\here.txt").text == u"here");
            // A relative path is reported as the full path it resolved to.
            CHECK(load(L"missing.txt").failure
                  == cannotOpen(folder.path(L"missing.txt"), systemReason(ERROR_FILE_NOT_FOUND)));
        }
    }

    TEST_CASE("the system's reason is its own text without the line break and the full stop, else the number")
    {
        // Each of these codes must have a system text, trimmed as described.
        for (const DWORD error : {DWORD(ERROR_FILE_NOT_FOUND), DWORD(ERROR_PATH_NOT_FOUND), DWORD(ERROR_ACCESS_DENIED),
                                  DWORD(ERROR_SHARING_VIOLATION)}) {
            CAPTURE(error);
            const std::u16string reason = systemReason(error);
            REQUIRE_FALSE(reason.empty());
            CHECK_FALSE(reason.starts_with(u"System error"));
            CHECK(reason.find_first_of(u"\r\n") == std::u16string::npos);
            CHECK(reason.back() != u'.');
            CHECK(reason.back() != u' ');
        }
        // No system has a text for a code of this form, which only a program may define.
        CHECK(systemReason(0xE0001234) == u"System error 3758101044");
    }

    TEST_CASE("a file that cannot be opened is reported with its full path and the system's reason")
    {
        const ScratchFolder folder;
        const std::wstring missing = folder.path(L"missing.txt");
        const std::wstring inMissingFolder = folder.path(L"gone\\missing.txt");
        // A folder named like a file; opening it as a file is refused with ERROR_ACCESS_DENIED.
        const std::wstring asFolder = folder.folder(L"folder.txt");

        CHECK(load(missing).failure == cannotOpen(missing, systemReason(ERROR_FILE_NOT_FOUND)));
        CHECK(load(inMissingFolder).failure == cannotOpen(inMissingFolder, systemReason(ERROR_PATH_NOT_FOUND)));
        // A folder does not open as a file: the system says it is not allowed.
        CHECK(load(asFolder).failure == cannotOpen(asFolder, systemReason(ERROR_ACCESS_DENIED)));

        // The error report then ends the message with one full stop.
        const std::u16string shown = reportText(load(missing).failure);
        // The shown text ends in exactly one full stop and contains no line breaks.
        REQUIRE(shown.size() >= 2);
        CHECK(shown.back() == u'.');
        CHECK(shown[shown.size() - 2] != u'.');
        CHECK(shown.find(u'\r') == std::u16string::npos);
        CHECK(shown.find(u'\n') == std::u16string::npos);
    }

    TEST_CASE("devices are refused before they are opened")
    {
        struct Row
        {
            const wchar_t *path;
            const wchar_t *full;
        };
        for (const Row row : {Row{L"NUL", L"\\\\.\\NUL"}, Row{L"\\\\.\\NUL", L"\\\\.\\NUL"},
                              Row{L"\\\\.\\CON", L"\\\\.\\CON"}, Row{L"COM1", L"\\\\.\\COM1"}}) {
            CAPTURE(toUtf8(u16(row.path)));
            CHECK(load(row.path).failure == cannotOpen(row.full, NotRegular));
        }
    }

    TEST_CASE("a named pipe is refused without waiting for a writer")
    {
        // The process ID keeps the pipe name apart from other runs.
        const std::wstring name = L"\\\\.\\pipe\\zorvane-test-" + std::to_wstring(GetCurrentProcessId());
        // PIPE_NOWAIT makes ConnectNamedPipe below return at once instead of waiting for a client.
        const KernelHandle server = ownFile(
            CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 0, 0, 0, nullptr));
        REQUIRE(server);

        // A reader that opened the pipe would wait for data that never comes. Should that
        // happen, the pipe is broken after a while, so that the case fails instead of hanging.
        const KernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // If the load ever blocks on the pipe, the thread breaks the pipe after 10 seconds without
        // the event, so the load returns and the case fails instead of hanging.
        std::thread unblocker([&] {
            if (WaitForSingleObject(done.get(), 10'000) == WAIT_TIMEOUT)
                DisconnectNamedPipe(server.get());
        });
        const Loaded byName = load(name);
        // Not even opened: the pipe still waits for its first client.
        const bool connected = ConnectNamedPipe(server.get(), nullptr);
        // ERROR_PIPE_LISTENING from the nonblocking connect means no client has opened the pipe,
        // so the load refused the name before opening it.
        const DWORD state = GetLastError();
        const std::wstring prefixed = L"\\\\?\\pipe\\zorvane-test-" + std::to_wstring(GetCurrentProcessId());
        // This load runs before the event is set, so the thread still guards it too.
        const Loaded byPrefix = load(prefixed);
        // Setting the event lets the thread end at once, and join waits for it.
        SetEvent(done.get());
        unblocker.join();

        CHECK(byName.failure == cannotOpen(name, NotRegular));
        CHECK_FALSE(connected);
        CHECK(state == ERROR_PIPE_LISTENING);
        // Through another name it opens, and is refused before it is read.
        CHECK(byPrefix.failure == cannotOpen(prefixed, NotRegular));
    }

    TEST_CASE("others may read the file while it is read, but not write it")
    {
        const ScratchFolder folder;
        const std::wstring file = folder.write(L"shared.txt", "shared");
        // The failure expected whenever the holder's access or sharing keeps the reader out.
        const std::u16string sharing = cannotOpen(file, systemReason(ERROR_SHARING_VIOLATION));
        struct Row
        {
            const char *name;
            DWORD access;
            DWORD share;
            bool opens;
        };
        // The rows require the reader to open for reading while letting others only read: a holder
        // with write access, or one that does not let others read, makes the open fail with a
        // sharing violation.
        const Row rows[] = {
            {"held by a reader", GENERIC_READ, FILE_SHARE_READ, true},
            {"held by a reader that lets others write", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
            {"held by a writer", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
            {"held by a reader that lets nobody read", GENERIC_READ, FILE_SHARE_WRITE, false},
            {"held exclusively", GENERIC_READ | GENERIC_WRITE, 0, false},
        };
        for (const Row &row : rows) {
            CAPTURE(std::string(row.name));
            // The holder's handle closes at the end of each row, before the next row opens the
            // file.
            const KernelHandle held = holdOpen(file, row.access, row.share);
            const Loaded loaded = load(file);
            CHECK(loaded.text == (row.opens ? u"shared" : u""));
            CHECK(loaded.failure == (row.opens ? u"" : sharing));
        }
    }

    TEST_CASE("the file is closed again on every path")
    {
        const ScratchFolder folder;
        // Ten bytes, which a capacity of 2 refuses.
        const std::wstring file = folder.write(L"closed.txt", "0123456789");
        CHECK(load(file).failure == u"");
        CHECK(isClosed(file));
        // The file must be closed after a refused load as well as after a successful one.
        CHECK(load(file, 2).failure == TooLarge);
        CHECK(isClosed(file));
    }

    TEST_CASE("more bytes than the text box can take are refused")
    {
        // "abcdefgh\n" is within the 9-byte limit but decodes to more than two units, so the
        // capacity refuses it.
        const ScratchFolder folder;
        // byteLimit(2) is 9: no file of more bytes holds two code units.
        CHECK(load(folder.write(L"nine.txt", "abcdefgh\n"), 2).failure == TooLarge);
        // Ten bytes pass the limit; nine made of a three-byte BOM and two three-byte characters
        // decode to two units and fit; three ASCII bytes are within the limit but are three units.
        CHECK(load(folder.write(L"ten.txt", "\xEF\xBB\xBF\xE6\x96\x87\xE5\xAD\x97x"), 2).failure == TooLarge);
        const Loaded nine = load(folder.write(L"nine-wide.txt", "\xEF\xBB\xBF\xE6\x96\x87\xE5\xAD\x97"), 2);
        CHECK(nine.failure == u"");
        CHECK(nine.text == u"文字");
        CHECK(load(folder.write(L"three.txt", "abc"), 2).failure == TooLarge);
    }

    TEST_CASE("a huge file is refused unread")
    {
        const ScratchFolder folder;
        // An empty file, grown below.
        const std::wstring file = folder.write(L"huge.txt", "");
        {
            // An exclusive write handle moves its pointer to 2^40 bytes, one TiB, and sets the end
            // there; the handle closes at the end of the block, before the load.
            const KernelHandle handle = holdOpen(file, GENERIC_WRITE, 0);
            LARGE_INTEGER end;
            end.QuadPart = 1LL << 40;
            if (!SetFilePointerEx(handle.get(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(handle.get())) {
                MESSAGE("the file system holds no sparse terabyte here");
                return;
            }
        }
        // Refused on its size, without reading a terabyte.
        CHECK(load(file).failure == TooLarge);
    }
}

TEST_SUITE("wait")
{
    TEST_CASE("the high-resolution timer is used exactly where the system makes one")
    {
        constexpr DWORD HighResolution = 0x00000002; // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
        // The probe shows whether this system can make a high-resolution waitable timer; a default
        // PreciseWait must choose it exactly then, and an explicit SystemTick must stay
        // SystemTick.
        const KernelHandle probe(
            CreateWaitableTimerExW(nullptr, nullptr, HighResolution, TIMER_MODIFY_STATE | SYNCHRONIZE));
        const PreciseWait wait;
        MESSAGE("this system waits on the ", std::string(timerName(wait.timer())));
        CHECK(wait.timer() == (probe ? PreciseWait::Timer::HighResolution : PreciseWait::Timer::SystemTick));
        CHECK(PreciseWait(PreciseWait::Timer::SystemTick).timer() == PreciseWait::Timer::SystemTick);
    }

    TEST_CASE("sleepUntil returns once the time has come, and not long after")
    {
        for (const PreciseWait::Timer timer : {PreciseWait::Timer::HighResolution, PreciseWait::Timer::SystemTick}) {
            CAPTURE(std::string(timerName(timer)));
            PreciseWait wait(timer);
            // playbackStarting before the waits and playbackEnded after them, as a playback
            // brackets its waits.
            wait.playbackStarting();
            for (const auto ahead : {0ms, 1ms, 7ms, 30ms}) {
                CAPTURE(ahead.count());
                // An ahead of 0 ms asks for a deadline of now.
                const auto due = PreciseWait::Clock::now() + ahead;
                wait.sleepUntil(due);
                const auto woke = PreciseWait::Clock::now();
                // The wait never returns before its deadline.
                CHECK(woke >= due);
                // Only a coarse bound: the machine running the suites may be busy.
                CHECK(woke - due < 50ms);
            }
            // A deadline already a second past returns at once.
            const auto start = PreciseWait::Clock::now();
            wait.sleepUntil(start - 1s);
            CHECK(PreciseWait::Clock::now() - start < 50ms);
            wait.playbackEnded();
        }
    }

    // A message-only window of this thread, which notes when each message reached it.
    struct Receiver
    {
        // window is this thread's message-only window; received holds each application message
        // with the time it arrived, in order.
        HWND window = nullptr;
        std::vector<std::pair<UINT, PreciseWait::Clock::time_point>> received;

        Receiver()
        {
            WNDCLASSW windowClass{};
            // Application messages are noted with their time and answered 1, the answer the
            // sending thread checks; everything else goes to default handling. The user data
            // holding the Receiver is set right after creation, before any application message can
            // arrive.
            windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                if (message >= WM_APP) {
                    auto self = reinterpret_cast<Receiver *>(GetWindowLongPtrW(window, GWLP_USERDATA));
                    self->received.emplace_back(message, PreciseWait::Clock::now());
                    return 1;
                }
                return DefWindowProcW(window, message, wParam, lParam);
            };
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"ZorvaneWaitReceiver";
            // A later Receiver's registration fails because the class is already registered, and
            // the class stays usable.
            RegisterClassW(&windowClass);
            // HWND_MESSAGE makes the window message-only: never shown, it only receives messages
            // sent or posted to it.
            window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     windowClass.hInstance, nullptr);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
        ~Receiver() { DestroyWindow(window); }
        Receiver(const Receiver &) = delete;
        Receiver &operator=(const Receiver &) = delete;
    };

    TEST_CASE("a message another thread sends is answered during the wait; a posted one stays queued")
    {
        constexpr UINT Sent = WM_APP + 1, Posted = WM_APP + 2;
        for (const PreciseWait::Timer timer : {PreciseWait::Timer::HighResolution, PreciseWait::Timer::SystemTick}) {
            CAPTURE(std::string(timerName(timer)));
            PreciseWait wait(timer);
            Receiver receiver;
            REQUIRE(receiver.window != nullptr);
            const KernelHandle waiting(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            PreciseWait::Clock::time_point answered{};
            LRESULT answer = 0;
            // The tool thread waits for the event, then posts first and sends second. A message
            // sent from another thread is handled only while this thread retrieves messages or
            // waits in a way that admits sent ones, so the send is answered during sleepUntil only
            // if the wait lets sent messages through.
            std::thread tool([&] {
                WaitForSingleObject(waiting.get(), INFINITE);
                PostMessageW(receiver.window, Posted, 0, 0);
                DWORD_PTR result = 0;
                SendMessageTimeoutW(receiver.window, Sent, 0, 0, SMTO_NORMAL, 20'000, &result);
                answer = static_cast<LRESULT>(result);
                answered = PreciseWait::Clock::now();
            });
            const auto start = PreciseWait::Clock::now();
            SetEvent(waiting.get());
            wait.sleepUntil(start + 300ms);
            const auto woke = PreciseWait::Clock::now();
            // Counted before the pump, so it covers only what arrived during the wait.
            const std::size_t receivedInWait = receiver.received.size();
            MSG message;
            // The pump delivers the posted message and, had the wait let nothing in, the pending
            // send as well, so the join below does not sit out the 20-second timeout.
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            tool.join();

            CHECK(woke - start >= 300ms);
            REQUIRE(receivedInWait == 1);
            // Though posted first, the posted message must still be queued when the wait ends.
            CHECK(receiver.received[0].first == Sent);
            CHECK(receiver.received[0].second < woke);
            CHECK(answered < woke);
            CHECK(answer == 1);
            MESSAGE("answered ", std::chrono::duration<double, std::milli>(answered - start).count(),
                    " ms into a wait of 300 ms");
            REQUIRE(receiver.received.size() == 2);
            CHECK(receiver.received[1].first == Posted);
        }
    }

    // A second playbackStarting makes no second request, and one playbackEnded releases the tick
    // at once; a further playbackEnded changes nothing.
    TEST_CASE("the fine system tick is held for one playback at a time, and only without the timer")
    {
        PreciseWait tick(PreciseWait::Timer::SystemTick);
        CHECK_FALSE(tick.holdsFineTick());
        tick.playbackStarting();
        CHECK(tick.holdsFineTick());
        tick.playbackStarting(); // still one request to the system
        CHECK(tick.holdsFineTick());
        tick.playbackEnded();
        CHECK_FALSE(tick.holdsFineTick());
        tick.playbackEnded();
        CHECK_FALSE(tick.holdsFineTick());

        PreciseWait timer;
        timer.playbackStarting();
        // The default wait holds the fine tick only when it fell back to the system tick.
        CHECK(timer.holdsFineTick() == (timer.timer() == PreciseWait::Timer::SystemTick));
        timer.playbackEnded();
        CHECK_FALSE(timer.holdsFineTick());
    }
}

TEST_SUITE("resources")
{
    TEST_CASE("one icon of 16, 24, 32, 48 and 256 pixels, each a dark book on a clear ground")
    {
        // The directory's entries first: square, 32 bits, and PNG only for the 256 image; then
        // each size drawn on white.
        const std::vector<GroupIconEntry> entries = iconSizes();
        std::vector<int> sizes;
        for (const GroupIconEntry &entry : entries) {
            // A width byte of 0 counts as 256.
            const int size = entry.width == 0 ? 256 : entry.width;
            sizes.push_back(size);
            CAPTURE(size);
            CHECK(entry.height == entry.width);
            CHECK(entry.bitCount == 32);
            const Resource image = resource(MAKEINTRESOURCEW(entry.id), RT_ICON);
            REQUIRE(image.data);
            // The large size as PNG, the small ones as bitmaps that every Windows reads.
            const bool png = image.size >= 8 && std::memcmp(image.data, "\x89PNG", 4) == 0;
            CHECK(png == (size == 256));
        }
        // Complete and in ascending order.
        CHECK(sizes == std::vector<int>{16, 24, 32, 48, 256});

        for (const int size : sizes) {
            CAPTURE(size);
            const HICON icon = static_cast<HICON>(
                LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ZORVANE), IMAGE_ICON, size, size, 0));
            REQUIRE(icon);
            Canvas canvas(size);
            {
                const HDC dc = CreateCompatibleDC(nullptr);
                const HGDIOBJ old = SelectObject(dc, canvas.bitmap.get());
                CHECK(DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL));
                // Flushes batched GDI drawing into the DIB before the pixels are read.
                GdiFlush();
                SelectObject(dc, old);
                DeleteDC(dc);
            }
            DestroyIcon(icon);
            // Below 110 luma counts as dark; the top corners stay white only if the icon leaves
            // them transparent.
            CHECK(luma(canvas.at(size / 2, size / 2)) < 110);
            CHECK(canvas.at(0, 0) == 0xffffff);
            CHECK(canvas.at(size - 1, 0) == 0xffffff);
        }
    }

    TEST_CASE("the four glyphs: 32-bit bitmaps, dark grey on transparent, in the command order, at every size")
    {
        // Pixels the 26-pixel shapes must cover (255) or leave clear (0): the eject mark's bar,
        // the gap above it and its triangle; the square; the two bars and the gap between
        // them; the triangle pointing right.
        struct Probe
        {
            int x;
            int y;
            int alpha;
        };
        struct Row
        {
            int index;
            const char *name;
            std::vector<Probe> probes;
        };
        const Row rows[] = {
            {0, "open", {{13, 19, 255}, {13, 16, 0}, {13, 12, 255}, {2, 2, 0}, {13, 3, 0}}},
            {1, "stop", {{13, 13, 255}, {8, 8, 255}, {17, 17, 255}, {5, 13, 0}, {13, 20, 0}}},
            {2, "pause", {{8, 13, 255}, {13, 13, 0}, {16, 13, 255}, {8, 4, 0}}},
            {3, "play", {{9, 13, 255}, {13, 13, 255}, {21, 13, 0}, {9, 4, 0}, {17, 7, 0}}},
        };
        // The size for each density, and the resource of its first glyph.
        const std::pair<int, int> sizes[]
            = {{26, IDB_GLYPH_0}, {33, IDB_GLYPH_0_33}, {39, IDB_GLYPH_0_39}, {52, IDB_GLYPH_0_52}};
        // Each density's glyph IDs run on from its first glyph in command order, so firstGlyph +
        // index picks the glyph.
        for (const auto &[size, firstGlyph] : sizes) {
            for (const Row &row : rows) {
                CAPTURE(size);
                CAPTURE(std::string(row.name));
                const GdiHandle<HBITMAP> bitmap(
                    static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(firstGlyph + row.index),
                                                    IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
                REQUIRE(bitmap);
                DIBSECTION dib{};
                REQUIRE(GetObjectW(bitmap.get(), sizeof dib, &dib) == sizeof dib);
                CHECK(dib.dsBm.bmWidth == size);
                CHECK(dib.dsBm.bmHeight == size);
                REQUIRE(dib.dsBm.bmBitsPixel == 32);
                const auto *bits = static_cast<const std::uint32_t *>(dib.dsBm.bmBits);
                // Bottom-up storage is read with y flipped, so the probes' (0, 0) stays at the top
                // left.
                const bool bottomUp = dib.dsBmih.biHeight > 0;
                const auto pixel = [&](int x, int y) { return bits[(bottomUp ? size - 1 - y : y) * size + x]; };

                int opaque = 0;
                int clear = 0;
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) {
                        const std::uint32_t argb = pixel(x, y);
                        const std::uint32_t alpha = argb >> 24;
                        CAPTURE(x);
                        CAPTURE(y);
                        // Straight alpha: the colour stands whole wherever anything shows.
                        CHECK((argb & 0xffffff) == (alpha == 0 ? 0u : 0x333333u));
                        opaque += alpha == 255;
                        clear += alpha == 0;
                    }
                }
                // 60 opaque pixels at 26 scale by area: at 39 pixels opaque × 676 ≥ 60 × 1521
                // needs at least 135.
                CHECK(opaque * 26 * 26 >= 60 * size * size);
                // At least half the pixels fully clear.
                CHECK(clear >= size * size / 2);
                // Probe coordinates fit only the 26-pixel glyphs.
                if (size != 26)
                    continue;
                for (const Probe &probe : row.probes) {
                    CAPTURE(probe.x);
                    CAPTURE(probe.y);
                    CHECK(int(pixel(probe.x, probe.y) >> 24) == probe.alpha);
                }
            }
        }
    }

    TEST_CASE("the manifest: common controls 6, the invoker's rights, Windows 10, sharp on every monitor")
    {
        int manifests = 0;
        // The capture-free lambda serves as the plain callback and counts each manifest through
        // its LONG_PTR argument.
        EnumResourceNamesW(
            nullptr, RT_MANIFEST,
            [](HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) -> BOOL {
                ++*reinterpret_cast<int *>(count);
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&manifests));
        CHECK(manifests == 1);

        // The manifest under ID 1 is the one a process takes at its start.
        const std::string_view manifest = resourceText(MAKEINTRESOURCEW(1), RT_MANIFEST);
        REQUIRE_FALSE(manifest.empty());
        // Exact substrings, so attribute order and spacing must match the text.
        for (const char *part : {
                 "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                 "publicKeyToken=\"6595b64144ccf1df\"",
                 "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
                 "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
                 ">PerMonitorV2</dpiAwareness>",
                 ">true</dpiAware>",
             }) {
            CAPTURE(std::string(part));
            CHECK(manifest.find(part) != std::string_view::npos);
        }
    }

    TEST_CASE("the version record says who made the program and what it is")
    {
        wchar_t self[MAX_PATH];
        // The block comes from the executable file on disk.
        REQUIRE(GetModuleFileNameW(nullptr, self, MAX_PATH) > 0);
        const DWORD size = GetFileVersionInfoSizeW(self, nullptr);
        REQUIRE(size > 0);
        std::vector<BYTE> block(size);
        REQUIRE(GetFileVersionInfoW(self, 0, size, block.data()));

        // The project's version, as CMake gives it to this suite; a part it leaves out counts 0.
        unsigned version[4] = {};
        // Parts that do not parse stay 0: "2.5" gives {2, 5, 0, 0}; only a failing first part is
        // refused.
        REQUIRE(std::sscanf(ZORVANE_VERSION, "%u.%u.%u.%u", &version[0], &version[1], &version[2], &version[3]) >= 1);
        // Two 16-bit parts per half: "2.5" gives high 0x00020005 and low 0.
        const DWORD high = version[0] << 16 | version[1];
        const DWORD low = version[2] << 16 | version[3];

        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT length = 0;
        // The root path yields the fixed binary record.
        REQUIRE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
        CHECK(fixed->dwFileVersionMS == high);
        CHECK(fixed->dwFileVersionLS == low);
        CHECK(fixed->dwProductVersionMS == high);
        CHECK(fixed->dwProductVersionLS == low);
        CHECK(fixed->dwFileType == VFT_APP);

        struct Row
        {
            const wchar_t *name;
            const wchar_t *value;
        };
        // The empty wide literal makes the joined version literal wide; a missing string comes
        // back empty and fails its row.
        for (const Row row :
             {Row{L"FileVersion", L"" ZORVANE_VERSION}, Row{L"ProductVersion", L"" ZORVANE_VERSION},
              Row{L"ProductName", L"Zorvane"}, Row{L"CompanyName", L"Tavrik"},
              Row{L"FileDescription", L"Speed Reading Lerning Software"}, Row{L"Comments", L"Freeware!"},
              Row{L"LegalCopyright", L"Copyright (C) 2026 Tavrik"}, Row{L"OriginalFilename", L"zorvane.exe"}}) {
            CAPTURE(toUtf8(u16(row.name)));
            CHECK(u16(versionString(block, row.name)) == u16(row.value));
        }
    }

    TEST_CASE("the skin travels as a STYLE resource of role=#rrggbb lines and comments")
    {
        // Found by name and custom type, both strings.
        const std::string_view style = resourceText(L"SMOKEYQUARTZKAMRI", L"STYLE");
        REQUIRE_FALSE(style.empty());
        std::size_t lines = 0;
        // Lines split on '\n' with a trailing '\r' dropped; begin moves on before any check, so
        // continue cannot stall.
        for (std::size_t begin = 0; begin < style.size();) {
            std::size_t end = style.find('\n', begin);
            if (end == std::string_view::npos)
                end = style.size();
            std::string_view line = style.substr(begin, end - begin);
            begin = end + 1;
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            if (line.empty() || line.starts_with(';'))
                continue; // blank lines and comments
            CAPTURE(std::string(line));
            // The role is the text before the first '=' and must not be empty.
            const std::size_t equals = line.find('=');
            REQUIRE(equals != std::string_view::npos);
            CHECK(equals > 0);
            const std::string_view colour = line.substr(equals + 1);
            // Exactly '#' and six hex digits, in either case.
            CHECK(colour.size() == 7);
            CHECK(colour.starts_with('#'));
            CHECK(colour.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string_view::npos);
            ++lines;
        }
        // At least one colour line, so a skin of only comments fails.
        CHECK(lines > 0);
    }
}
