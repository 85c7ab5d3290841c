// Does the reader read at the speed they set, in the Win32 window? Plays a 1 MB text
// through the real window and times every paint of the word display.
//
//   bench_pacing_win32 [--system-look] [words] [speed ...]   e.g. wine bench_pacing_win32.exe 500 1000 200
//
// Prints, per speed, the effective speed as a ratio to the set one (intervals x 60000 /
// time from the first word's paint to the last's), the first gap (from the first word's
// paint to the second's) and the 50th and 99th percentile of the time between two paints. The window wears the
// program's skin; the settings stay in memory: the registry is not touched. A window that gets no paint for five
// seconds while it plays is not on the screen: the benchmark says so and ends. With PACING_SCREEN set it says where the
// word display stands on the screen and waits for a line on its input before each speed, for bench/screen_pacing.py,
// which times the words as they reach the screen.
#include "Application.h"
#include "BenchSupport.h"
#include "Label.h"
#include "MemorySettingsKey.h"
#include "StyleManager.h"
#include "fmMain.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Bench::Clock;

// Timestamps each paint of a new word; pauses the playback once enough words were shown.
class PaintClock
{
public:
    PaintClock(HWND word, HWND pause, int words)
        : m_word(word)
        , m_pause(pause)
        , m_words(words)
    {
        SetWindowSubclass(word, &PaintClock::procedure, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~PaintClock() { RemoveWindowSubclass(m_word, &PaintClock::procedure, 1); }
    PaintClock(const PaintClock &) = delete;
    PaintClock &operator=(const PaintClock &) = delete;

    std::vector<Clock::time_point> paints;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        if (message == WM_PAINT || message == LabelPainted)
            reinterpret_cast<PaintClock *>(self)->painted();
        return result;
    }

    void painted()
    {
        const Clock::time_point now = Clock::now();
        wchar_t word[256] = {};
        GetWindowTextW(m_word, word, 256);
        if (m_lastWord == word)
            return;
        m_lastWord = word;
        m_watch.painted();
        paints.push_back(now);
        if (static_cast<int>(paints.size()) == m_words)
            PostMessageW(m_pause, BM_CLICK, 0, 0);
    }

    HWND m_word;
    HWND m_pause;
    int m_words;
    std::wstring m_lastWord;
    Bench::PaintWatch m_watch;
};

void tellScreenWatcher(HWND word)
{
    RECT place;
    GetWindowRect(word, &place);
    Bench::tellScreenWatcher(place.left, place.top, place.right - place.left, place.bottom - place.top);
}

void measure(TForm8 &form, int speed, int words)
{
    if (Bench::screenWatched())
        Bench::waitForScreenWatcher(speed);
    form.controls().tbSpeed.setPosition(speed);
    form.controls().tbM.setPosition(1);
    std::vector<Clock::time_point> paints;
    {
        PaintClock clock(form.control(ControlId::lWord), form.control(ControlId::SpeedButton2), words);
        SendMessageW(form.control(ControlId::SpeedButton1), BM_CLICK, 0, 0);
        paints = std::move(clock.paints);
    }

    Bench::Pace pace;
    if (!Bench::paceOf(paints, form.playbackState().Delay, pace))
        return;
    Bench::reportPace(TStyleManager::ActiveStyle() != nullptr ? "skin" : "system", speed, form.playbackState().Delay,
                      pace);
}

} // namespace

int main(int argc, char *argv[])
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    Application::setTitle(u"Zorvane");
    int first = 1;
    if (argc > 1 && std::string(argv[1]) == "--system-look")
        ++first;
    else
        TStyleManager::TrySetStyle(u"Smokey Quartz Kamri"); // as the program starts

    const int words = argc > first ? std::atoi(argv[first]) : 500;
    std::vector<int> speeds;
    for (int i = first + 1; i < argc; ++i)
        speeds.push_back(std::atoi(argv[i]));
    if (speeds.empty())
        speeds = {1000, 200};

    MemorySettingsKey settings; // the benchmark leaves the user's own alone
    TForm8 form({.settings = &settings});
    form.Show();
    form.messageLoop().processMessages();
    form.controls().m1.setText(Bench::prose(1024 * 1024));
    if (Bench::screenWatched())
        tellScreenWatcher(form.control(ControlId::lWord));
    for (const int speed : speeds)
        measure(form, speed, words);
    return 0;
}
