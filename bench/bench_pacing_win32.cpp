// Does the reader read at the speed they set, in the Win32 window? Plays a 1 MB text
// through the real window and times every paint of the word display.
//
//   bench_pacing_win32 [--system-look] [words] [speed ...]   e.g. wine bench_pacing_win32.exe 500 1000 200
//
// Prints, per speed, the effective speed as a ratio to the set one (intervals x 60000 /
// time from the first word's paint to the last's), the first gap (from the first word's
// paint to the second's) and the 50th and 99th percentile of the time between two paints. The window wears the
// program's skin; the settings stay in memory: the registry is not touched. With PACING_SCREEN set it says where the
// word display stands on the screen and waits for a line on its input before each speed, for bench/screen_pacing.py,
// which times the words as they reach the screen.
#include "Application.h"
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

using Clock = std::chrono::steady_clock;

struct MemoryKey : SettingsKey
{
    std::map<std::u16string, std::int32_t> values;
    bool OpenKey(std::u16string_view, bool) override { return true; }
    void CloseKey() override {}
    std::int32_t ReadInteger(std::u16string_view name) override
    {
        const auto value = values.find(std::u16string(name));
        if (value == values.end())
            throw getDataFailure(name);
        return value->second;
    }
    void WriteInteger(std::u16string_view name, std::int32_t value) override { values[std::u16string(name)] = value; }
};

std::u16string prose(std::size_t units)
{
    const char16_t *const words[]
        = {u"the",   u"reader", u"follows", u"each", u"word,",     u"and",  u"a",    u"sentence",
           u"ends.", u"Speed",  u"comes",   u"with", u"practice;", u"eyes", u"move", u"less"};
    std::u16string text;
    text.reserve(units + 16);
    std::size_t index = 0;
    while (text.size() < units) {
        text += words[index++ % std::size(words)];
        text += index % 12 == 0 ? u"\r\n" : u" ";
    }
    text.resize(units);
    return text;
}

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
        if (message == WM_PAINT)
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
        paints.push_back(now);
        if (static_cast<int>(paints.size()) == m_words)
            PostMessageW(m_pause, BM_CLICK, 0, 0);
    }

    HWND m_word;
    HWND m_pause;
    int m_words;
    std::wstring m_lastWord;
};

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// For a watcher of the screen: where to look, and when.
bool screenWatched()
{
    return std::getenv("PACING_SCREEN") != nullptr;
}

void tellScreenWatcher(HWND word)
{
    RECT place;
    GetWindowRect(word, &place);
    std::printf("screen: word display at %ld %ld %ld %ld\n", place.left, place.top, place.right - place.left,
                place.bottom - place.top);
    std::fflush(stdout);
}

// Before a speed, and after it (`speed` 0), until the watcher has looked.
void waitForScreenWatcher(int speed)
{
    if (speed > 0)
        std::printf("screen: ready for %d wpm\n", speed);
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        std::exit(1);
}

void measure(TForm8 &form, int speed, int words)
{
    if (screenWatched())
        waitForScreenWatcher(speed);
    form.controls().tbSpeed.setPosition(speed);
    form.controls().tbM.setPosition(1);
    PaintClock clock(form.control(ControlId::lWord), form.control(ControlId::SpeedButton2), words);
    SendMessageW(form.control(ControlId::SpeedButton1), BM_CLICK, 0, 0);

    std::vector<double> gaps;
    for (std::size_t i = 1; i < clock.paints.size(); ++i)
        gaps.push_back(milliseconds(clock.paints[i] - clock.paints[i - 1]));
    if (gaps.empty())
        return;
    if (std::getenv("PACING_TRACE") != nullptr)
        for (std::size_t i = 0; i < gaps.size(); ++i)
            if (gaps[i] > form.playbackState().Delay + 1)
                std::printf("  late gap %zu: %.2f ms\n", i, gaps[i]);
    const double firstGap = gaps.front();
    std::sort(gaps.begin(), gaps.end());
    const double span = milliseconds(clock.paints.back() - clock.paints.front());
    const double effective = static_cast<double>(gaps.size()) * 60000.0 / span;
    auto percentile = [&](double p) {
        return gaps[std::min(gaps.size() - 1, static_cast<std::size_t>(p * static_cast<double>(gaps.size())))];
    };
    std::printf(
        "%-6s %5d wpm  words %5zu  effective/set %.5f  delay %3d ms  first gap %6.2f ms  p50 %7.2f ms  p99 %7.2f ms\n",
        TStyleManager::ActiveStyle() != nullptr ? "skin" : "system", speed, clock.paints.size(), effective / speed,
        form.playbackState().Delay, firstGap, percentile(0.50), percentile(0.99));
    std::fflush(stdout);
    if (screenWatched())
        waitForScreenWatcher(0);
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

    MemoryKey settings;
    TForm8 form(&settings);
    form.Show();
    form.messageLoop().processMessages();
    form.controls().m1.setText(prose(1024 * 1024));
    if (screenWatched())
        tellScreenWatcher(form.control(ControlId::lWord));
    for (const int speed : speeds)
        measure(form, speed, words);
    return 0;
}
