#include "TextFileReader.h"

#include "BoundedRead.h"
#include "Handles.h"
#include "Strings.h"
#include "TextDecoding.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr std::u16string_view LongPathPrefix = u"\\\\?\\";
constexpr std::u16string_view LongUncPrefix = u"\\\\?\\UNC\\";
constexpr std::u16string_view DevicePrefix = u"\\\\.\\";

bool isDriveLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// "C:\...": a path that starts at a drive's root.
bool startsWithDrive(std::u16string_view path)
{
    return path.size() >= 3 && isDriveLetter(path[0]) && path[1] == u':' && path[2] == u'\\';
}

// The path as the system completes it against the current folder and drive.
std::u16string fullPathOf(const std::u16string &path)
{
    std::u16string full;
    for (DWORD size = MAX_PATH;;) {
        full.resize(size);
        const DWORD needed = GetFullPathNameW(wide(path), size, wide(full), nullptr);
        if (needed == 0)
            return path; // opening it tells the reason
        if (needed < size) {
            full.resize(needed);
            return full;
        }
        size = needed;
    }
}

// The path the user knows: a file on a drive or a share without the prefix that lifts the
// length limit. Other names in that form ("\\?\Volume{...}\") have no other.
std::u16string shownPath(std::u16string_view full)
{
    if (full.starts_with(LongUncPrefix))
        return u"\\\\" + std::u16string(full.substr(LongUncPrefix.size()));
    if (full.starts_with(LongPathPrefix) && startsWithDrive(full.substr(LongPathPrefix.size())))
        return std::u16string(full.substr(LongPathPrefix.size()));
    return std::u16string(full);
}

// A full path as long as MAX_PATH or longer only opens with the prefix.
std::u16string pathToOpen(const std::u16string &full)
{
    if (full.size() < MAX_PATH || full.starts_with(LongPathPrefix) || full.starts_with(DevicePrefix))
        return full;
    if (startsWithDrive(full))
        return std::u16string(LongPathPrefix) + full;
    if (full.starts_with(u"\\\\"))
        return std::u16string(LongUncPrefix) + full.substr(2);
    return full;
}

// The devices, pipes and mailslots of the system ("NUL", "COM1", "\\.\pipe\..."), which
// opening alone may do something to. A file reached by a drive letter is not one of them.
bool isDevicePath(std::u16string_view full)
{
    return full.starts_with(DevicePrefix) && !startsWithDrive(full.substr(DevicePrefix.size()));
}

[[noreturn]] void cannotOpen(std::u16string_view path, std::u16string_view reason)
{
    throw TextDecoding::cannotOpenFile(path, reason);
}

constexpr std::u16string_view NotRegular = u"Not a regular file";

// The bytes of the file opened, for the bounded read.
class FileBytes final : public TextDecoding::ByteSource
{
public:
    FileBytes(HANDLE file, std::size_t size, const std::u16string &shownPath)
        : m_file(file)
        , m_size(size)
        , m_shownPath(shownPath)
    {
    }

    std::size_t sizeHint() const override { return m_size; }

    std::size_t read(char *buffer, std::size_t count) override
    {
        DWORD got = 0;
        if (!ReadFile(m_file, buffer, static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD)), &got, nullptr))
            cannotOpen(m_shownPath, systemReason(GetLastError()));
        return got;
    }

private:
    HANDLE m_file;
    std::size_t m_size;
    const std::u16string &m_shownPath;
};

} // namespace

std::u16string systemReason(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD size
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    const LocalMemory owned(buffer);
    if (size == 0)
        return u"System error " + fromWide(std::to_wstring(error));
    std::u16string reason = fromWide(buffer, size);
    while (!reason.empty() && (reason.back() == u'\r' || reason.back() == u'\n' || reason.back() == u' '))
        reason.pop_back();
    if (!reason.empty() && reason.back() == u'.')
        reason.pop_back();
    return reason;
}

std::string TextFileReader::readFile(const std::u16string &path, std::size_t byteLimit)
{
    const std::u16string full = fullPathOf(path);
    const std::u16string shown = shownPath(full);
    if (isDevicePath(full))
        cannotOpen(shown, NotRegular);

    // Others may go on reading the file, but nobody may change it while we read. A folder
    // does not open this way: the system says why.
    const KernelHandle file = ownFile(CreateFileW(wide(pathToOpen(full)), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        cannotOpen(shown, systemReason(GetLastError()));
    // Reading a pipe or a console would wait for a writer or for the keyboard.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        cannotOpen(shown, NotRegular);

    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        cannotOpen(shown, systemReason(GetLastError()));
    FileBytes source(file.get(), static_cast<std::size_t>(size.QuadPart), shown);
    return TextDecoding::readBounded(source, byteLimit);
}
