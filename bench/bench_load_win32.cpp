// How long does the Win32 window's text box take to take a text, and how much memory? The
// shapes of bench_load (TextShapes.h) and the files named, each put into the text box of a
// shown window the way Open takes it (read and decoded within the text box's capacity,
// then Memo::setText) and the way a paste takes it (read whole, put on the clipboard, then
// WM_PASTE, which the text box refuses whole when it does not fit). Prints whether the text
// box then holds the text whole, the time to load, to set the text, to paint, until the
// window answers again (everything queued, a posted message last, is handled), the time of
// a key typed (its key down and up, turned into its character by the window's loop, and
// the paint: the median of nine keys), the peak working set, and the processor time of the
// process from the load to the answer and for one key, which a busy machine inflates much
// less than the times on the clock. A text that the text box refuses is reported with the
// message the user sees, and how long the refusal took.
//
//   bench_load_win32 [--runs N] [--capacity units:lines:length[:ms]] [--bare] [units[:width] | FILE ...]
//   e.g. WINEPREFIX=$PWD/build-windows-test/wineprefix wine build-windows-test/bench/bench_load_win32.exe
//
// On an X display (Xvfb will do). --capacity gives the text box other bounds than its own:
// code units, lines, code units a line and the layout's cost in milliseconds (LayoutCost;
// unbounded when left out), the figures to choose Memo's from. A FILE argument adds that
// file, opened within the text box's capacity; any other adds a prose text of that many
// code units in lines of `width` bytes (70 if not given, 1 for a word a line), opened with
// a capacity of at least its length. Beside each file, and with --bare beside each made
// shape too, a row "bare" times the system's edit control alone, in a plain window, styled,
// sized and set in the face of the text box, with the same text set or pasted: what the
// program adds is the difference. The "model" column is the layout's cost the text box
// counts for the text, in milliseconds (LayoutCost).
//
// Each text is measured in a process of its own, and a process that takes longer than two
// minutes is stopped and reported as such. The window wears the program's skin; the
// settings stay in memory: the registry is not touched.
#include "Application.h"
#include "BenchSupport.h"
#include "Clipboard.h"
#include "Failure.h"
#include "MemorySettingsKey.h"
#include "NulPicture.h"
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
#include <functional>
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

// The text box under measure: the program's window, or the bare edit control.
struct Target
{
    HWND window = nullptr; // the top-level window
    HWND edit = nullptr;
    std::function<void()> pump; // handles every queued message
    std::function<void(const std::u16string &)> setText;
    std::function<std::u16string()> text; // as the program reads it back
};

// A key typed where the cursor stands, with its paint: the median time of nine, so that a
// busy machine's pauses do not stand for the key's cost, and their mean processor time.
struct KeyCost
{
    double median;
    double processor;
};

KeyCost typeKeys(const Target &target)
{
    constexpr int Keys = 9;
    const UINT scanCode = MapVirtualKeyW('A', MAPVK_VK_TO_VSC);
    std::vector<double> keys;
    const double processorStart = processorMilliseconds();
    for (int i = 0; i < Keys; ++i) {
        const Clock::time_point start = Clock::now();
        PostMessageW(target.edit, WM_KEYDOWN, 'A', 1 | (scanCode << 16));
        PostMessageW(target.edit, WM_KEYUP, 'A', 1 | (scanCode << 16) | (3u << 30));
        target.pump();
        UpdateWindow(target.window);
        keys.push_back(milliseconds(Clock::now() - start));
    }
    const double processor = (processorMilliseconds() - processorStart) / Keys;
    std::nth_element(keys.begin(), keys.begin() + Keys / 2, keys.end());
    return {keys[Keys / 2], processor};
}

// What the text box is to hold, read and decoded as Open does; a paste is read whole.
struct Loaded
{
    std::u16string text;
    std::size_t bytes = 0;
    std::optional<std::u16string> refused;
};

Loaded load(const std::wstring &path, const TextCapacity &capacity)
{
    Loaded loaded;
    try {
        TextFileReader reader;
        const std::string file = reader.readFile(fromWide(path), TextDecoding::byteLimit(std::size_t(capacity.units)));
        loaded.bytes = file.size();
        loaded.text = TextDecoding::decodeText(file, capacity, TextDecoding::Windows1252());
    } catch (const Failure &failure) {
        loaded.refused = failure.message();
    }
    return loaded;
}

// One text into the target, set as Open sets it or pasted, and the row of its figures.
int measureInto(const Target &target, const std::string &name, const char *row, bool paste,
                const std::function<Loaded()> &read, const std::function<std::optional<std::u16string>()> &refusal,
                const std::function<double()> &model)
{
    SetFocus(target.edit);
    const char *via = paste ? "paste" : "open";
    const double before = peakMiB();
    const double processorStart = processorMilliseconds();
    const Clock::time_point start = Clock::now();
    const Loaded loaded = read();
    // From the start of Open, or from the paste.
    auto refused = [&](const std::u16string &message, Clock::time_point from, double processorFrom) {
        const double took = milliseconds(Clock::now() - from), processor = processorMilliseconds() - processorFrom;
        std::printf("%-26s %-5s %-5s refused in %.1f ms (cpu %.1f ms): %s (model %.0f ms)\n", name.c_str(), via, row,
                    took, processor, toUtf8(message).c_str(), model());
        std::fflush(stdout);
        return 0;
    };
    if (loaded.refused)
        return refused(*loaded.refused, start, processorStart);
    if (paste && !putOnClipboard(target.window, loaded.text)) {
        std::printf("%-26s %-5s %-5s the text could not be put on the clipboard\n", name.c_str(), via, row);
        return 1;
    }
    const Clock::time_point loaded_ = Clock::now();
    const double processorLoaded = processorMilliseconds();
    if (paste)
        SendMessageW(target.edit, WM_PASTE, 0, 0);
    else
        target.setText(loaded.text);
    const Clock::time_point set = Clock::now();
    if (const std::optional<std::u16string> message = refusal())
        return refused(*message, loaded_, processorLoaded);
    RedrawWindow(target.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const Clock::time_point shown = Clock::now();
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
    target.pump();
    const Clock::time_point answered = Clock::now();
    const double processor = processorMilliseconds() - processorStart;
    const std::u16string held = target.text();
    const char *whole = held == loaded.text ? "whole" : "cut";

    const KeyCost key = typeKeys(target);

    std::printf("%-26s %-5s %-5s %-5s %10zu %10zu %8zu %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %7.1f %7.1f %8.1f %8.1f "
                "%8.0f\n",
                name.c_str(), via, row, whole, loaded.bytes, held.size(), lineCount(held),
                milliseconds(loaded_ - start), milliseconds(set - loaded_), milliseconds(shown - set),
                milliseconds(answered - shown), milliseconds(answered - start), key.median, before, peakMiB(),
                processor, key.processor, model());
    std::fflush(stdout);
    return 0;
}

void startProgram()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    Application::setTitle(u"Zorvane");
}

// The child: one file into the text box of a shown window, opened or pasted.
int measureProgram(const std::wstring &path, const std::string &name, const TextCapacity &box, std::ptrdiff_t capacity,
                   bool paste)
{
    startProgram();
    TStyleManager::TrySetStyle(u"Smokey Quartz Kamri");
    std::optional<std::u16string> reported;
    Application::instance().setBox(
        [&](std::u16string_view, std::u16string_view text, ErrorReport::Button) { reported = std::u16string(text); });
    MemorySettingsKey settings; // the benchmark leaves the user's own alone
    TForm8 form({.settings = &settings});
    form.Show();
    form.messageLoop().processMessages();
    Memo &memo = form.controls().m1;
    memo.setCapacity(box);
    TextCapacity opened = memo.capacity();
    opened.units = capacity;

    Target target;
    target.window = form.handle();
    target.edit = memo.handle();
    target.pump = [&form] { form.messageLoop().processMessages(); };
    target.setText = [&memo](const std::u16string &text) { memo.setText(text); };
    target.text = [&memo] { return std::u16string(memo.Text()); };
    // A paste is read whole, for the text box to refuse.
    const TextCapacity read = paste ? TextCapacity{} : opened;
    std::int64_t cost = 0;
    return measureInto(
        target, name, "", paste,
        [&] {
            Loaded loaded = load(path, read);
            if (!loaded.refused && memo.capacity().layout.bounded())
                cost = memo.capacity().layout.textCost(loaded.text);
            return loaded;
        },
        [&]() -> std::optional<std::u16string> {
            form.messageLoop().processMessages(); // the report, where it waits for the loop
            return reported;
        },
        [&] {
            // A text refused on Open is counted here, after the refusal was timed.
            if (cost == 0 && memo.capacity().layout.bounded()) {
                const Loaded whole = load(path, TextCapacity{});
                if (!whole.refused)
                    cost = memo.capacity().layout.textCost(whole.text);
            }
            return double(cost) / 1e6;
        });
}

LRESULT CALLBACK bareProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

void pumpAll()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The child: the same text in the system's edit control alone, as the window makes m1: its
// styles, its place and size, its face; no limit on its text.
int measureBare(const std::wstring &path, const std::string &name, bool paste)
{
    startProgram();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = bareProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"BareEdit";
    RegisterClassW(&windowClass);
    RECT frame{0, 0, TForm8::ClientWidth, TForm8::ClientHeight};
    AdjustWindowRectEx(&frame, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    const HWND window
        = CreateWindowExW(WS_EX_DLGMODALFRAME, L"BareEdit", L"bare", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                          CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                          nullptr, windowClass.hInstance, nullptr);
    const HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL
                                          | ES_WANTRETURN | ES_NOHIDESEL,
                                      6, 202, 550, 119, window, nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrW(edit, GWL_STYLE, GetWindowLongPtrW(edit, GWL_STYLE) | WS_HSCROLL);
    SetWindowPos(edit, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    const HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessageW(edit, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    pumpAll();

    Target target;
    target.window = window;
    target.edit = edit;
    target.pump = pumpAll;
    target.setText = [edit](const std::u16string &text) {
        const std::u16string shown = NulPicture::shown(text);
        SetWindowTextW(edit, wide(shown));
    };
    target.text = [edit] {
        std::u16string text = windowText(edit);
        NulPicture::unshow(text.data(), text.data() + text.size());
        return text;
    };
    return measureInto(
        target, name, "bare", paste, [&] { return load(path, TextCapacity{}); },
        []() -> std::optional<std::u16string> { return std::nullopt; }, [] { return 0.0; });
}

constexpr DWORD TimeLimitSeconds = 120;

// "units:lines:length:ms", as --capacity takes it and hands it on; ms 0 for no bound of the
// layout.
std::wstring boundsArgument(const TextCapacity &box)
{
    const std::int64_t most = box.layout.bounded() ? box.layout.most / 1'000'000 : 0;
    return std::to_wstring(box.units) + L":" + std::to_wstring(box.lines) + L":" + std::to_wstring(box.lineLength)
        + L":" + std::to_wstring(most);
}

// The text box's own bounds where the argument leaves them out, and its layout's costs.
std::optional<TextCapacity> parseBounds(const std::wstring &argument)
{
    TextCapacity box = Memo().capacity();
    wchar_t *end = nullptr;
    box.units = std::wcstoll(argument.c_str(), &end, 10);
    if (*end != L':')
        return std::nullopt;
    box.lines = std::wcstoll(end + 1, &end, 10);
    if (*end != L':')
        return std::nullopt;
    box.lineLength = std::wcstoll(end + 1, &end, 10);
    box.layout.most = LayoutCost::Unlimited;
    if (*end == L':') {
        const long long most = std::wcstoll(end + 1, &end, 10);
        if (most > 0)
            box.layout.most = most * 1'000'000;
    }
    if (*end != L'\0' || box.units <= 0 || box.lines <= 0 || box.lineLength <= 0)
        return std::nullopt;
    return box;
}

// The running program again, in measuring mode, its output on ours.
int spawn(const std::wstring &path, const std::string &name, const TextCapacity &box, std::ptrdiff_t capacity,
          const char *via, bool bare)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::u16string name16 = fromUtf8(name);
    const std::wstring wideName(name16.begin(), name16.end());
    const std::wstring command = L"\"" + std::wstring(self) + (bare ? L"\" --bare-measure \"" : L"\" --measure \"")
        + path + L"\" \"" + wideName + L"\" " + std::to_wstring(capacity) + L" "
        + std::wstring(via, via + std::char_traits<char>::length(via)) + L" " + boundsArgument(box);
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
        std::printf("%-26s %-5s %-5s more than %lu s, stopped\n", name.c_str(), via, bare ? "bare" : "",
                    TimeLimitSeconds);
        std::fflush(stdout);
        status = 0;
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

bool isFile(const std::wstring &argument)
{
    const DWORD attributes = GetFileAttributesW(argument.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A file named on the command line, by its name without the folder.
std::string fileName(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return narrow(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

// A text to measure: made, then written to the scratch file, or a file of the user's.
struct Case
{
    std::string name;
    std::function<std::string()> bytes; // empty for a file of the user's
    std::wstring path;
    std::ptrdiff_t capacity;
    bool bare;
};

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc == 7 && (std::wstring(argv[1]) == L"--measure" || std::wstring(argv[1]) == L"--bare-measure")) {
        const bool paste = std::wstring(argv[5]) == L"paste";
        if (std::wstring(argv[1]) == L"--bare-measure")
            return measureBare(argv[2], narrow(argv[3]), paste);
        const std::optional<TextCapacity> box = parseBounds(argv[6]);
        return box ? measureProgram(argv[2], narrow(argv[3]), *box, std::wcstoll(argv[4], nullptr, 10), paste) : 1;
    }

    int runs = 1;
    bool bare = false;
    TextCapacity box = Memo().capacity();
    int firstArg = 1;
    while (firstArg < argc) {
        const std::wstring option = argv[firstArg];
        if (option == L"--bare") {
            bare = true;
            ++firstArg;
            continue;
        }
        if (firstArg + 1 >= argc)
            break;
        if (option == L"--runs") {
            runs = std::max(1, _wtoi(argv[firstArg + 1]));
        } else if (option == L"--capacity") {
            const std::optional<TextCapacity> bounds = parseBounds(argv[firstArg + 1]);
            if (!bounds) {
                std::fprintf(stderr, "--capacity takes units:lines:length[:ms], each above 0\n");
                return 2;
            }
            box = *bounds;
        } else {
            break;
        }
        firstArg += 2;
    }
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring scratch
        = std::wstring(folder) + L"zorvane-bench-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    std::vector<Case> cases;
    for (const TextShapes::Shape &shape : TextShapes::shapes(box))
        cases.push_back({shape.name, shape.bytes, scratch, shape.capacity, bare});
    for (int i = firstArg; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (isFile(argument)) {
            cases.push_back({fileName(argument), {}, argument, box.units, true});
            continue;
        }
        const std::size_t colon = argument.find(L':');
        const long long units = std::wcstoll(argument.c_str(), nullptr, 10);
        const long long width
            = colon == std::wstring::npos ? 70 : std::wcstoll(argument.c_str() + colon + 1, nullptr, 10);
        if (units <= 0 || width <= 0) {
            std::fprintf(stderr, "%s is neither a file nor units[:width]\n", narrow(argument).c_str());
            return 2;
        }
        const TextShapes::Shape shape = TextShapes::proseOf(narrow(argument), units, width, box);
        cases.push_back({shape.name, shape.bytes, scratch, shape.capacity, bare});
    }

    auto bound = [](std::int64_t value, std::int64_t unlimited) {
        return value == unlimited ? std::string("unlimited") : std::to_string(value);
    };
    std::printf("text box capacity: %s code units, %s lines, %s code units a line, layout %s ms\n",
                bound(box.units, TextCapacity::Unlimited).c_str(), bound(box.lines, TextCapacity::Unlimited).c_str(),
                bound(box.lineLength, TextCapacity::Unlimited).c_str(),
                box.layout.bounded() ? std::to_string(box.layout.most / 1'000'000).c_str() : "unlimited");
    std::printf("%-26s %-5s %-5s %-5s %10s %10s %8s %8s %8s %8s %8s %8s %8s %7s %7s %8s %8s %8s\n", "text", "via", "",
                "held", "bytes", "units", "lines", "load", "set", "paint", "answer", "total", "key", "ws0", "peak",
                "cpu", "key cpu", "model");
    std::printf("%-26s %-5s %-5s %-5s %10s %10s %8s %8s %8s %8s %8s %8s %8s %7s %7s %8s %8s %8s\n", "", "", "", "", "",
                "", "", "ms", "ms", "ms", "ms", "ms", "ms", "MiB", "MiB", "ms", "ms", "ms");
    int failures = 0;
    for (const Case &text : cases) {
        if (text.bytes && !write(text.path, text.bytes()))
            return 1;
        for (const char *via : {"open", "paste"}) {
            for (int run = 0; run < runs; ++run) {
                failures += spawn(text.path, text.name, box, text.capacity, via, false);
                if (text.bare)
                    failures += spawn(text.path, text.name, box, text.capacity, via, true);
            }
        }
    }
    DeleteFileW(scratch.c_str());
    return failures == 0 ? 0 : 1;
}
