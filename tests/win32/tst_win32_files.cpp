// Reading text files through the system: paths of every kind, the system's reasons, devices
// and pipes refused, sharing, and files too large for the text box.
#include "AnsiCodePage.h"
#include "CoreTest.h"
#include "DecodeCases.h"
#include "ErrorReport.h"
#include "Failure.h"
#include "Handles.h"
#include "Strings.h"
#include "TextDecoding.h"
#include "TextFileReader.h"
#include "Unicode.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Builds the exact message a failed open is expected to carry, so cases compare whole strings. For
// example, a path C:\t\x.txt and the reason "Access is denied" give: Cannot open file
// "C:\t\x.txt". Access is denied. The reason is appended as given, with no full stop added here.
std::u16string cannotOpen(std::wstring_view fullPath, std::u16string_view reason)
{
    return u"Cannot open file \"" + fromWide(fullPath) + u"\". " + std::u16string(reason);
}

// Expected failure whenever the bytes exceed the byte limit, or the decoded text exceeds the
// units, the line count or the line length of the capacity.
const std::u16string TooLarge = u"Text exceeds memo capacity";
// Reason expected for devices and pipes, which the reader refuses rather than reading.
const std::u16string NotRegular = u"Not a regular file";

// Result of one load. On success failure is empty; on a Failure text is empty. An empty file that
// loads leaves both empty.
struct Loaded
{
    std::u16string text;
    std::u16string failure;
};

// Reads and decodes a file as the Open command does.
Loaded load(std::wstring_view path, const TextCapacity &capacity)
{
    // The byte limit is derived from the same capacity that decoding checks, so a file can be
    // refused for its bytes before decoding or for its text after. Only Failure is turned into a
    // message; any other exception still ends the case.
    try {
        TextFileReader reader;
        const std::string bytes = reader.readFile(fromWide(path), TextDecoding::byteLimit(std::size_t(capacity.units)));
        return {TextDecoding::decodeText(bytes, capacity, SystemAnsiCodePage()), {}};
    } catch (const Failure &failure) {
        return {{}, failure.message()};
    }
}

// Only units is set; the line count and line length take whatever TextCapacity gives members left
// out of its braces.
Loaded load(std::wstring_view path, std::ptrdiff_t units = 1000)
{
    return load(path, TextCapacity{units});
}

std::wstring longForm(const std::wstring &path)
{
    return L"\\\\?\\" + path;
}

// Deletes depth first: the children go before the folder, because RemoveDirectoryW removes only
// empty folders. Failures are ignored, so one undeletable child leaves its folders behind rather
// than stopping the case.
void removeTree(const std::wstring &path)
{
    WIN32_FIND_DATAW found;
    // The pattern is prefixed as a whole, so folders deeper than MAX_PATH, such as those the
    // long-path case builds, can still be listed.
    const HANDLE search = FindFirstFileW(longForm(path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // These two entries are the folder itself and its parent; recursing into them would
            // delete outside the tree or loop for ever.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(child);
            } else {
                // Clears read-only and other attributes first, since DeleteFileW refuses a
                // read-only file.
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
    // The name combines the process id with a counter shared by every instance, so cases in one
    // run and runs side by side never pick the same folder. For example, the second folder made by
    // process 4242 ends in zorvane-4242-2.
    ScratchFolder()
    {
        static int made = 0;
        wchar_t temp[MAX_PATH + 1];
        // The returned length leaves out the terminator and includes the trailing backslash, so
        // the name is appended directly.
        const DWORD size = GetTempPathW(MAX_PATH + 1, temp);
        REQUIRE(size > 0);
        m_path = std::wstring(temp, size) + L"zorvane-" + std::to_wstring(GetCurrentProcessId()) + L"-"
            + std::to_wstring(++made);
        // CreateDirectoryW fails on an existing folder, so a leftover of the same name stops the
        // case instead of mixing old fixtures in.
        REQUIRE(CreateDirectoryW(longForm(m_path).c_str(), nullptr));
    }
    // Runs when a REQUIRE ends the case early too, so fixtures never outlive their case.
    ~ScratchFolder() { removeTree(m_path); }
    // Copies would each remove the same tree on destruction.
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::wstring &path() const { return m_path; }
    // The name may hold backslashes, reaching into subfolders that folder() made earlier.
    std::wstring path(std::wstring_view name) const { return m_path + L"\\" + std::wstring(name); }

    // CREATE_ALWAYS truncates, so loops may rewrite the same name for every row. The handle is
    // closed when this returns, before any load opens the file.
    std::wstring write(std::wstring_view name, std::string_view bytes) const
    {
        std::wstring file = path(name);
        const KernelHandle handle = ownFile(CreateFileW(longForm(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        REQUIRE(handle);
        DWORD written = 0;
        // The byte count is cast to DWORD, so fixtures are kept small.
        REQUIRE(WriteFile(handle.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr));
        REQUIRE(written == bytes.size());
        return file;
    }

    // Creates one level only: the parent must already exist, which is why the long-path case adds
    // levels one at a time.
    std::wstring folder(std::wstring_view name) const
    {
        std::wstring folder = path(name);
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
    // GetCurrentDirectoryW returns the length without the terminator, which assign uses to cut the
    // saved path.
    explicit CurrentFolder(const std::wstring &path)
    {
        wchar_t saved[MAX_PATH + 1];
        m_saved.assign(saved, GetCurrentDirectoryW(MAX_PATH + 1, saved));
        REQUIRE(SetCurrentDirectoryW(path.c_str()));
    }
    // Restores even when a failed REQUIRE leaves the case, so later cases resolve relative paths
    // as before.
    ~CurrentFolder() { SetCurrentDirectoryW(m_saved.c_str()); }
    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
    std::wstring m_saved;
};

// A file held open by someone else, as another program would hold it.
KernelHandle holdOpen(const std::wstring &path, DWORD access, DWORD share)
{
    // The path is passed unprefixed, so it must fit in MAX_PATH. The file stays held until the
    // caller drops the returned handle.
    KernelHandle held
        = ownFile(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    REQUIRE(held);
    return held;
}

// Whether nobody has the file open any more: only then may one open it with no sharing.
bool isClosed(const std::wstring &path)
{
    // An open with no sharing fails while any other handle is open. The handle here is a
    // temporary, closed at once, so the check itself leaves nothing open. A missing file also
    // yields false.
    return bool(ownFile(CreateFileW(longForm(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr)));
}

} // namespace

TEST_SUITE("text files")
{
    // The decoding cases of the core's suite, through a file on disk and the system's
    // windows-1252.
    TEST_CASE("a file's bytes become the text box's text")
    {
        const ScratchFolder folder;
        // Every row rewrites fixture.txt and loads it with the default 1000 units.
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
            const Loaded loaded = load(folder.write(L"capacity.txt", row.bytes), std::ptrdiff_t(row.capacity));
            // A row's length is the decoded length in code units. It fits exactly when it is no
            // more than the capacity.
            if (row.length <= row.capacity) {
                CHECK(loaded.failure == u"");
                CHECK(loaded.text.size() == row.length);
            } else {
                CHECK(loaded.failure == TooLarge);
            }
        }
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
            // Each level adds 39 characters, plus a backslash after the first. With a 50-character
            // scratch path, seven levels bring the sum to 50 + 39 + 6 × 40 = 329, and the loop
            // stops.
            while (folder.path().size() + relative.size() < 300) {
                relative += (relative.empty() ? L"" : L"\\") + std::wstring(L"a-folder-name-of-forty-characters-or-so");
                folder.folder(relative);
            }
            const std::wstring deep = folder.path(relative);
            const std::wstring file = deep + L"\\long.txt";
            // Guards the premise: a shorter path would pass without testing anything beyond
            // MAX_PATH.
            REQUIRE(file.size() > MAX_PATH);
            // write takes a name relative to the scratch folder, so the folder path and its
            // backslash are cut off.
            folder.write(file.substr(folder.path().size() + 1), "deep\n");
            // A bare line feed comes back as CR LF, the break the text box shows.
            CHECK(load(file).text == u"deep\r\n");
            CHECK(load(longForm(file)).text == u"deep\r\n");
            // The report names it as the user knows it, without the prefix.
            const std::wstring missing = deep + L"\\missing.txt";
            CHECK(load(longForm(missing)).failure == cannotOpen(missing, systemReason(ERROR_FILE_NOT_FOUND)));
            CHECK(load(missing).failure == cannotOpen(missing, systemReason(ERROR_FILE_NOT_FOUND)));
        }

        SUBCASE("letters of any script")
        {
            // The file name needs the wide system calls on every step. The missing name in the
            // same scripts shows that the report keeps those letters intact.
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
            // Relative names below resolve against the scratch folder until inFixtures goes out of
            // scope.
            const CurrentFolder inFixtures(folder.path());
            CHECK(load(L"here.txt").text == u"here");
            // sub does not exist. The system folds .. textually before any lookup, so the name
            // still reaches here.txt.
            CHECK(load(L".\\sub\\..\\here.txt").text == u"here");
            // A relative name is reported against the working folder, in full.
            CHECK(load(L"missing.txt").failure
                  == cannotOpen(folder.path(L"missing.txt"), systemReason(ERROR_FILE_NOT_FOUND)));
        }
    }

    TEST_CASE("the system's reason is its own text without the line break and the full stop, else the number")
    {
        // Four errors the system is sure to have a text for.
        for (const DWORD error : {DWORD(ERROR_FILE_NOT_FOUND), DWORD(ERROR_PATH_NOT_FOUND), DWORD(ERROR_ACCESS_DENIED),
                                  DWORD(ERROR_SHARING_VIOLATION)}) {
            CAPTURE(error);
            const std::u16string reason = systemReason(error);
            REQUIRE_FALSE(reason.empty());
            // "System error <decimal>" is the fallback form when the system has no text. For
            // example, 0xE0001234 yields "System error 3758101044", its value in decimal.
            CHECK_FALSE(reason.starts_with(u"System error"));
            CHECK(reason.find_first_of(u"\r\n") == std::u16string::npos);
            // The trailing full stop and space are stripped, so the report can add its own single
            // full stop.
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
        // The folder gone is never created, so the system gives the path-not-found reason rather
        // than file-not-found.
        const std::wstring inMissingFolder = folder.path(L"gone\\missing.txt");
        // A folder with a file-like name, so only its kind can cause the refusal.
        const std::wstring asFolder = folder.folder(L"folder.txt");

        CHECK(load(missing).failure == cannotOpen(missing, systemReason(ERROR_FILE_NOT_FOUND)));
        CHECK(load(inMissingFolder).failure == cannotOpen(inMissingFolder, systemReason(ERROR_PATH_NOT_FOUND)));
        // A folder does not open as a file: the system says it is not allowed.
        CHECK(load(asFolder).failure == cannotOpen(asFolder, systemReason(ERROR_ACCESS_DENIED)));

        // The error report then ends the message with one full stop.
        const std::u16string shown = reportText(load(missing).failure);
        // Ensures both indexes below are valid.
        REQUIRE(shown.size() >= 2);
        // The report adds exactly one full stop: the last character is one and the one before it
        // is not.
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
            // The path is captured as UTF-8 because the capture prints narrow strings.
            CAPTURE(toUtf8(fromWide(row.path)));
            CHECK(load(row.path).failure == cannotOpen(row.full, NotRegular));
        }
    }

    TEST_CASE("a named pipe is refused without waiting for a writer")
    {
        // The process id keeps pipes of runs side by side apart.
        const std::wstring name = L"\\\\.\\pipe\\zorvane-test-" + std::to_wstring(GetCurrentProcessId());
        // One outbound byte-mode instance. PIPE_NOWAIT makes ConnectNamedPipe return at once
        // instead of blocking the case.
        const KernelHandle server = ownFile(
            CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 0, 0, 0, nullptr));
        REQUIRE(server);

        // A reader that opened the pipe would wait for data that never comes. Should that
        // happen, the pipe is broken after a while, so that the case fails instead of hanging.
        const KernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // Watchdog: it waits up to 10 seconds for done and, on timeout, disconnects the server, so
        // a reader blocked on the pipe gets an error and the case fails instead of hanging.
        std::thread unblocker([&] {
            if (WaitForSingleObject(done.get(), 10'000) == WAIT_TIMEOUT)
                DisconnectNamedPipe(server.get());
        });
        const Loaded byName = load(name);
        // Not even opened: the pipe still waits for its first client.
        const bool connected = ConnectNamedPipe(server.get(), nullptr);
        // Read at once, before any other call can overwrite the last error.
        const DWORD state = GetLastError();
        const std::wstring prefixed = L"\\\\?\\pipe\\zorvane-test-" + std::to_wstring(GetCurrentProcessId());
        const Loaded byPrefix = load(prefixed);
        // Joined before server and done are destroyed, since the thread uses both by reference.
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
        const std::u16string sharing = cannotOpen(file, systemReason(ERROR_SHARING_VIOLATION));
        struct Row
        {
            const char *name;
            DWORD access;
            DWORD share;
            bool opens;
        };
        // The reader opens with read sharing only. So it opens beside a holder that shares reading
        // and only reads, and fails beside a writer or beside a holder that refuses readers.
        const Row rows[] = {
            {"held by a reader", GENERIC_READ, FILE_SHARE_READ, true},
            {"held by a reader that lets others write", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
            {"held by a writer", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
            {"held by a reader that lets nobody read", GENERIC_READ, FILE_SHARE_WRITE, false},
            {"held exclusively", GENERIC_READ | GENERIC_WRITE, 0, false},
        };
        for (const Row &row : rows) {
            CAPTURE(std::string(row.name));
            // Declared inside the loop, so each row's holder closes before the next row opens the
            // file again.
            const KernelHandle held = holdOpen(file, row.access, row.share);
            const Loaded loaded = load(file);
            CHECK(loaded.text == (row.opens ? u"shared" : u""));
            CHECK(loaded.failure == (row.opens ? u"" : sharing));
        }
    }

    TEST_CASE("the file is closed again on every path")
    {
        const ScratchFolder folder;
        const std::wstring file = folder.write(L"closed.txt", "0123456789");
        CHECK(load(file).failure == u"");
        CHECK(isClosed(file));
        // Ten bytes against byteLimit(2), which is 9: a refusal that also has to release the file.
        CHECK(load(file, 2).failure == TooLarge);
        CHECK(isClosed(file));
    }

    TEST_CASE("more bytes than the text box can take are refused")
    {
        const ScratchFolder folder;
        // byteLimit(2) is 9: no file of more bytes holds two code units.
        CHECK(load(folder.write(L"nine.txt", "abcdefgh\n"), 2).failure == TooLarge);
        // Ten bytes: a 3-byte BOM, two 3-byte characters and x, one byte over the limit.
        CHECK(load(folder.write(L"ten.txt", "\xEF\xBB\xBF\xE6\x96\x87\xE5\xAD\x97x"), 2).failure == TooLarge);
        // Nine bytes, exactly at the limit, decode to two code units and fit.
        const Loaded nine = load(folder.write(L"nine-wide.txt", "\xEF\xBB\xBF\xE6\x96\x87\xE5\xAD\x97"), 2);
        CHECK(nine.failure == u"");
        CHECK(nine.text == u"文字");
        // Three bytes pass the byte limit, but three code units exceed two, so decoding refuses
        // them.
        CHECK(load(folder.write(L"three.txt", "abc"), 2).failure == TooLarge);
    }

    TEST_CASE("a huge file is refused unread")
    {
        const ScratchFolder folder;
        const std::wstring file = folder.write(L"huge.txt", "");
        {
            // The handle lives in its own block, so it is closed before load. An exclusive handle
            // still open would turn the case into a sharing violation.
            const KernelHandle handle = holdOpen(file, GENERIC_WRITE, 0);
            LARGE_INTEGER end;
            // 1 << 40 is 1,099,511,627,776 bytes. Moving the end without writing leaves the file
            // that long but sparse.
            end.QuadPart = 1LL << 40;
            // Every file system the suites' Wine prefix may stand on holds one, as NTFS does.
            REQUIRE_MESSAGE((SetFilePointerEx(handle.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(handle.get())),
                            "the file system holds no sparse terabyte here");
        }
        // Refused from its size alone; reading a terabyte would not finish.
        CHECK(load(file).failure == TooLarge);
    }
}
