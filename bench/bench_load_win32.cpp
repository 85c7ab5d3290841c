// How long does the Win32 window's text box take to take a text, and how much memory? The
// shapes of bench_load (TextShapes.h), each put into the text box of a shown window the way
// Open takes it (read and decoded within the text box's capacity, then Memo::setText) and
// the way a paste takes it (read whole, put on the clipboard, then WM_PASTE, which stops at
// the capacity). Prints the time to load, to set the text, to paint, until the window
// answers again (everything queued, a posted message last, is handled), the time of a key
// typed (its key down and up, turned into its character by the window's loop, and the
// paint: the median of nine keys), the peak working set, and the processor time of the
// process from the load to the answer and for one key, which a busy machine inflates much
// less than the times on the clock. A text that Open refuses is reported with the message
// the user sees.
//
//   bench_load_win32 [--runs N] [--capacity units:lines:length] [units[:width] ...]
//   e.g. WINEPREFIX=$PWD/build-windows-test/wineprefix wine build-windows-test/bench/bench_load_win32.exe
//
// On an X display (Xvfb will do). --capacity gives the text box other bounds than its own:
// the figures to choose Memo::Units, Lines and LineLength from. Each extra argument adds a
// prose text of that many code units in lines of `width` bytes (70 if not given, 1 for a
// word a line), opened with a capacity of at least its length. Each text is measured in a
// process of its own, and a process that takes longer than two minutes is stopped and
// reported as such. The window wears the program's skin; the settings stay in memory: the
// registry is not touched.
#include "Application.h"
#include "BenchSupport.h"
#include "Clipboard.h"
#include "Failure.h"
#include "MemorySettingsKey.h"
#include "Strings.h"
#include "StyleManager.h"
#include "TextDecoding.h"
#include "TextFileReader.h"
#include "TextShapes.h"
#include "Unicode.h"
#include "fmMain.h"

#include <windows.h>

#include <commctrl.h>
// The working set from kernel32 itself, as on every Windows since 7: no psapi.dll.
#define PSAPI_VERSION 2
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bench::Clock;
using Bench::milliseconds;

double processorMilliseconds()
{
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    auto ticks = [](const FILETIME &time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e4;
}

double peakMiB()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

std::string narrow(const std::wstring &text)
{
    return toUtf8(fromWide(text));
}

std::size_t lineCount(std::u16string_view text)
{
    std::size_t lines = 1;
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string_view::npos; at = text.find(u"\r\n", at + 2))
        ++lines;
    return lines;
}

// A key typed where the cursor stands, with its paint: the median time of nine, so that a
// busy machine's pauses do not stand for the key's cost, and their mean processor time.
struct KeyCost
{
    double median;
    double processor;
};

KeyCost typeKeys(TForm8 &form)
{
    constexpr int Keys = 9;
    const HWND memo = form.controls().m1.handle();
    const UINT scanCode = MapVirtualKeyW('A', MAPVK_VK_TO_VSC);
    std::vector<double> keys;
    const double processorStart = processorMilliseconds();
    for (int i = 0; i < Keys; ++i) {
        const Clock::time_point start = Clock::now();
        PostMessageW(memo, WM_KEYDOWN, 'A', 1 | (scanCode << 16));
        PostMessageW(memo, WM_KEYUP, 'A', 1 | (scanCode << 16) | (3u << 30));
        form.messageLoop().processMessages();
        UpdateWindow(form.handle());
        keys.push_back(milliseconds(Clock::now() - start));
    }
    const double processor = (processorMilliseconds() - processorStart) / Keys;
    std::nth_element(keys.begin(), keys.begin() + Keys / 2, keys.end());
    return {keys[Keys / 2], processor};
}

// The child: one file into the text box of a shown window, opened or pasted.
int measure(const std::wstring &path, const std::string &name, const TextCapacity &box, std::ptrdiff_t capacity,
            bool paste)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    Application::setTitle(u"Zorvane");
    TStyleManager::TrySetStyle(u"Smokey Quartz Kamri");
    MemorySettingsKey settings; // the benchmark leaves the user's own alone
    TForm8 form({.settings = &settings});
    form.Show();
    form.messageLoop().processMessages();
    Memo &memo = form.controls().m1;
    memo.setCapacity(box);
    SetFocus(memo.handle());
    const char *via = paste ? "paste" : "open";
    const double before = peakMiB();

    const double processorStart = processorMilliseconds();
    const Clock::time_point start = Clock::now();
    std::u16string text;
    std::size_t bytes = 0;
    try {
        // A paste is read whole, and cut at the capacity by the text box itself.
        TextCapacity fits;
        if (!paste) {
            fits = memo.capacity();
            fits.units = capacity;
        }
        TextFileReader reader;
        const std::string file = reader.readFile(fromWide(path), TextDecoding::byteLimit(std::size_t(fits.units)));
        bytes = file.size();
        text = TextDecoding::decodeText(file, fits, TextDecoding::Windows1252());
    } catch (const Failure &failure) {
        std::printf("%-26s %-5s %s\n", name.c_str(), via, failure.what());
        return 0;
    }
    if (paste && !putOnClipboard(form.handle(), text)) {
        std::printf("%-26s %-5s the text could not be put on the clipboard\n", name.c_str(), via);
        return 1;
    }
    const Clock::time_point loaded = Clock::now();
    if (paste)
        SendMessageW(memo.handle(), WM_PASTE, 0, 0);
    else
        memo.setText(text);
    const Clock::time_point set = Clock::now();
    RedrawWindow(form.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const Clock::time_point shown = Clock::now();
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
    form.messageLoop().processMessages();
    const Clock::time_point answered = Clock::now();
    const double processor = processorMilliseconds() - processorStart;
    const std::size_t units = memo.textLength();
    const std::size_t lines = lineCount(memo.Text());

    const KeyCost key = typeKeys(form);

    std::printf("%-26s %-5s %10zu %10zu %8zu %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n",
                name.c_str(), via, bytes, units, lines, milliseconds(loaded - start), milliseconds(set - loaded),
                milliseconds(shown - set), milliseconds(answered - shown), milliseconds(answered - start), key.median,
                before, peakMiB(), processor, key.processor);
    std::fflush(stdout);
    return 0;
}

constexpr DWORD TimeLimitSeconds = 120;

// "units:lines:length", as --capacity takes it and hands it on.
std::wstring boundsArgument(const TextCapacity &box)
{
    return std::to_wstring(box.units) + L":" + std::to_wstring(box.lines) + L":" + std::to_wstring(box.lineLength);
}

std::optional<TextCapacity> parseBounds(const std::wstring &argument)
{
    TextCapacity box;
    wchar_t *end = nullptr;
    box.units = std::wcstoll(argument.c_str(), &end, 10);
    if (*end != L':')
        return std::nullopt;
    box.lines = std::wcstoll(end + 1, &end, 10);
    if (*end != L':')
        return std::nullopt;
    box.lineLength = std::wcstoll(end + 1, &end, 10);
    if (*end != L'\0' || box.units <= 0 || box.lines <= 0 || box.lineLength <= 0)
        return std::nullopt;
    return box;
}

// The running program again, in measuring mode, its output on ours.
int spawn(const std::wstring &path, const std::string &name, const TextCapacity &box, std::ptrdiff_t capacity,
          const char *via)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring wideName(name.begin(), name.end()); // the shapes' names are ASCII
    const std::wstring command = L"\"" + std::wstring(self) + L"\" --measure \"" + path + L"\" \"" + wideName + L"\" "
        + std::to_wstring(capacity) + L" " + std::wstring(via, via + std::char_traits<char>::length(via)) + L" "
        + boundsArgument(box);
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(L'\0');
    std::fflush(stdout);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (const HANDLE handle : {startup.hStdOutput, startup.hStdError})
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
        return 1;
    DWORD status = 1;
    if (WaitForSingleObject(child.hProcess, TimeLimitSeconds * 1000) == WAIT_TIMEOUT) {
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
        std::printf("%-26s %-5s more than %lu s, stopped\n", name.c_str(), via, TimeLimitSeconds);
        std::fflush(stdout);
    } else {
        GetExitCodeProcess(child.hProcess, &status);
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return status == 0 ? 0 : 1;
}

bool write(const std::wstring &path, const std::string &bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = bytes.empty()
        || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
            && written == bytes.size());
    CloseHandle(file);
    return ok;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc == 7 && std::wstring(argv[1]) == L"--measure") {
        const std::optional<TextCapacity> box = parseBounds(argv[6]);
        return box ? measure(argv[2], narrow(argv[3]), *box, std::wcstoll(argv[4], nullptr, 10),
                             std::wstring(argv[5]) == L"paste")
                   : 1;
    }

    int runs = 1;
    TextCapacity box = Memo().capacity();
    int firstArg = 1;
    while (firstArg + 1 < argc) {
        const std::wstring option = argv[firstArg];
        if (option == L"--runs") {
            runs = std::max(1, _wtoi(argv[firstArg + 1]));
        } else if (option == L"--capacity") {
            const std::optional<TextCapacity> bounds = parseBounds(argv[firstArg + 1]);
            if (!bounds) {
                std::fprintf(stderr, "--capacity takes units:lines:length, each above 0\n");
                return 2;
            }
            box = *bounds;
        } else {
            break;
        }
        firstArg += 2;
    }
    std::vector<TextShapes::Shape> cases = TextShapes::shapes(box);
    for (int i = firstArg; i < argc; ++i) {
        const std::wstring argument = argv[i];
        const std::size_t colon = argument.find(L':');
        const long long units = std::wcstoll(argument.c_str(), nullptr, 10);
        const long long width
            = colon == std::wstring::npos ? 70 : std::wcstoll(argument.c_str() + colon + 1, nullptr, 10);
        if (units > 0 && width > 0)
            cases.push_back(TextShapes::proseOf(narrow(argument), units, width, box));
    }

    auto bound = [](std::ptrdiff_t value) {
        return value == TextCapacity::Unlimited ? std::string("unlimited") : std::to_string(value);
    };
    std::printf("text box capacity: %s code units, %s lines, %s code units a line\n", bound(box.units).c_str(),
                bound(box.lines).c_str(), bound(box.lineLength).c_str());
    std::printf("%-26s %-5s %10s %10s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "text", "via", "bytes", "units",
                "lines", "load", "set", "paint", "answer", "total", "key", "ws0", "peak", "cpu", "key cpu");
    std::printf("%-26s %-5s %10s %10s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "", "", "", "", "", "ms", "ms",
                "ms", "ms", "ms", "ms", "MiB", "MiB", "ms", "ms");
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path
        = std::wstring(folder) + L"zorvane-bench-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    int failures = 0;
    for (const TextShapes::Shape &shape : cases) {
        if (!write(path, shape.bytes()))
            return 1;
        for (const char *via : {"open", "paste"}) {
            for (int run = 0; run < runs; ++run)
                failures += spawn(path, shape.name, box, shape.capacity, via);
        }
    }
    DeleteFileW(path.c_str());
    return failures == 0 ? 0 : 1;
}
