// What does a word cost the machine in the Win32 window? Plays words through the real window,
// in the program's skin, and reads the process's processor time around each run.
//
//   bench_wordcost_win32 [--floor | --paints] [--system-look] [words] [speed ...]   e.g. 600 1000 200
//
// Under Wine on an X display. The text is the one bench_wordcost plays: the words, one space
// between two and CR LF after every twelfth. Prints, per speed, processor milliseconds per
// word shown (user + kernel, all threads; the kernel part; the main thread alone) and the
// speed achieved. Under Wine many a message, timer and paint is also a round trip to
// wineserver, and each paint the X server's work: bench/wordcost_wine.py runs this and adds
// their processor time. --paints also counts the paints per word of each control (WM_PAINT, and
// a label's paints on the beat), by subclassing them, which under Wine costs trips to wineserver of its own.
//
// --floor measures what a word costs at the least on this system and display: a bare window
// with one static control in lWord's font, its text set, repainted and waited for on the
// beat with the program's wait, and the messages pumped, with no skin, track bar or text box.
//
// With WORDCOST_WATCHER set it writes a line before and after each speed's words and waits for
// a line on its input after each, for the watcher to read its clocks.
#include "Application.h"
#include "BenchSupport.h"
#include "Label.h"
#include "MemorySettingsKey.h"
#include "SpeedValues.h"
#include "StyleManager.h"
#include "fmMain.h"

#include <windows.h>

#include <commctrl.h>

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
using Bench::WordCount;
using Bench::Words;

// `words` words, each followed by its separator.
std::u16string prose(int words)
{
    std::u16string text;
    for (int index = 0; index < words;) {
        text += Words[static_cast<std::size_t>(index) % WordCount];
        ++index;
        text += index % 12 == 0 ? u"\r\n" : u" ";
    }
    return text;
}

struct Usage
{
    double processMs;
    double kernelMs;
    double threadMs;
};

double milliseconds(const FILETIME &time)
{
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime)
        / 10'000.0;
}

Usage usage()
{
    FILETIME created, ended, kernel, user, threadKernel, threadUser;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    GetThreadTimes(GetCurrentThread(), &created, &ended, &threadKernel, &threadUser);
    return {milliseconds(user) + milliseconds(kernel), milliseconds(kernel),
            milliseconds(threadUser) + milliseconds(threadKernel)};
}

// Before a speed's words (`speed`), and after them (`speed` 0), until the watcher has read its
// clocks.
void tellWatcher(int speed)
{
    if (std::getenv("WORDCOST_WATCHER") == nullptr)
        return;
    if (speed > 0)
        std::printf("wordcost: measuring %d wpm\n", speed);
    else
        std::printf("wordcost: measured\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        std::exit(1);
}

void report(const char *look, int speed, int words, const Usage &before, const Usage &after, Clock::duration wall)
{
    std::printf("%-10s %5d wpm  words %5d  CPU %6.3f ms/word (kernel %5.3f)  main thread %6.3f  achieved %7.1f wpm\n",
                look, speed, words, (after.processMs - before.processMs) / words,
                (after.kernelMs - before.kernelMs) / words, (after.threadMs - before.threadMs) / words,
                words * 60000.0 / Bench::milliseconds(wall));
    std::fflush(stdout);
}

// Paints by the name of the window painted: its WM_PAINT messages, and a label's paints on the
// beat.
class PaintCounter
{
public:
    explicit PaintCounter(const TForm8 &form)
    {
        watch(form.handle(), L"Form8");
        const std::pair<ControlId, const wchar_t *> controls[] = {
            {ControlId::lWord, L"lWord"},     {ControlId::tbM, L"tbM"},   {ControlId::m1, L"m1"},
            {ControlId::tbSpeed, L"tbSpeed"}, {ControlId::lWPM, L"lWPM"}, {ControlId::sb1, L"sb1"},
        };
        for (const auto &[id, name] : controls)
            watch(form.control(id), name);
    }
    ~PaintCounter()
    {
        for (const auto &[window, name] : m_names)
            RemoveWindowSubclass(window, &PaintCounter::procedure, 1);
    }
    PaintCounter(const PaintCounter &) = delete;
    PaintCounter &operator=(const PaintCounter &) = delete;

    std::map<std::wstring, int> counts;

private:
    void watch(HWND window, const wchar_t *name)
    {
        m_names[window] = name;
        SetWindowSubclass(window, &PaintCounter::procedure, 1, reinterpret_cast<DWORD_PTR>(this));
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        if (message == WM_PAINT || message == LabelPainted) {
            auto *counter = reinterpret_cast<PaintCounter *>(self);
            ++counter->counts[counter->m_names[window]];
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    std::map<HWND, std::wstring> m_names;
};

// The playback ends at the end of the text, which holds the words to play.
void measure(TForm8 &form, int speed, int words, bool countPaints)
{
    form.controls().tbSpeed.setPosition(speed);
    form.controls().tbM.setPosition(1);
    form.messageLoop().processMessages();
    std::optional<PaintCounter> paints;
    if (countPaints)
        paints.emplace(form);
    tellWatcher(speed);
    const Usage before = usage();
    const Clock::time_point start = Clock::now();
    SendMessageW(form.control(ControlId::SpeedButton1), BM_CLICK, 0, 0);
    const Clock::time_point end = Clock::now();
    const Usage after = usage();
    report(TStyleManager::ActiveStyle() != nullptr ? "skin" : "system", speed, words, before, after, end - start);
    tellWatcher(0);
    if (paints) {
        std::printf("           paints/word");
        for (const auto &[name, count] : paints->counts)
            std::printf("  %ls %.2f", name.c_str(), static_cast<double>(count) / words);
        std::printf("\n");
        std::fflush(stdout);
    }
}

LRESULT CALLBACK floorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

void measureFloor(HWND label, PreciseWait &wait, int speed, int words)
{
    const auto delay = std::chrono::milliseconds(SpeedValues::delayFor(speed));
    tellWatcher(speed);
    wait.playbackStarting();
    const Usage before = usage();
    const Clock::time_point start = Clock::now();
    Clock::time_point due = start;
    for (int word = 0; word < words; ++word) {
        SetWindowTextW(label, reinterpret_cast<const wchar_t *>(Words[static_cast<std::size_t>(word) % WordCount]));
        RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        due += delay;
        wait.sleepUntil(due);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    const Clock::time_point end = Clock::now();
    const Usage after = usage();
    wait.playbackEnded();
    report("floor", speed, words, before, after, end - start);
    tellWatcher(0);
}

int runFloor(int words, const std::vector<int> &speeds)
{
    MemorySettingsKey settings;
    const TForm8 layout({.settings = &settings}); // for lWord's place and font only
    RECT place;
    GetWindowRect(layout.control(ControlId::lWord), &place);
    MapWindowPoints(nullptr, layout.handle(), reinterpret_cast<POINT *>(&place), 2);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(layout.control(ControlId::lWord), WM_GETFONT, 0, 0));
    RECT client;
    GetClientRect(layout.handle(), &client);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = floorProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"WordCostFloor";
    RegisterClassExW(&windowClass);
    RECT frame = client;
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                        CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                        nullptr, windowClass.hInstance, nullptr);
    const HWND label = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE,
                                       place.left, place.top, place.right - place.left, place.bottom - place.top,
                                       window, nullptr, windowClass.hInstance, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    PreciseWait wait;
    for (const int speed : speeds)
        measureFloor(label, wait, speed, words);
    DestroyWindow(window);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    Application::setTitle(u"Zorvane");
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto option = [&](const char *name) {
        const auto found = std::find(arguments.begin(), arguments.end(), name);
        if (found == arguments.end())
            return false;
        arguments.erase(found);
        return true;
    };
    const bool floor = option("--floor");
    const bool countPaints = option("--paints");
    if (!option("--system-look"))
        TStyleManager::TrySetStyle(u"Smokey Quartz Kamri"); // as the program starts
    const int words = arguments.empty() ? 600 : std::atoi(arguments.front().c_str());
    std::vector<int> speeds;
    for (std::size_t i = 1; i < arguments.size(); ++i)
        speeds.push_back(std::atoi(arguments[i].c_str()));
    if (speeds.empty())
        speeds = {1000, 200};
    if (floor)
        return runFloor(words, speeds);

    MemorySettingsKey settings;
    TForm8 form({.settings = &settings});
    form.Show();
    form.messageLoop().processMessages();
    // As when the user has pasted a text and clicks Play: the text box keeps the focus (the
    // buttons take none), so its caret blinks on.
    form.controls().m1.setText(prose(words));
    SetFocus(form.control(ControlId::m1));
    form.messageLoop().processMessages();
    for (const int speed : speeds)
        measure(form, speed, words, countPaints);
    return 0;
}
