#pragma once

// What the benchmarks share: their prose, a watch on the window's paints, and the pacing
// benchmarks' figures and their talk with bench/screen_pacing.py, which times the words as
// they reach the screen.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Bench {

using Clock = std::chrono::steady_clock;

inline constexpr const char16_t *Words[]
    = {u"the",   u"reader", u"follows", u"each", u"word,",     u"and",  u"a",    u"sentence",
       u"ends.", u"Speed",  u"comes",   u"with", u"practice;", u"eyes", u"move", u"less"};
inline constexpr std::size_t WordCount = std::size(Words);

// `units` code units of prose: a space between two words, CR LF after every twelfth.
inline std::u16string prose(std::size_t units)
{
    std::u16string text;
    text.reserve(units + 16);
    std::size_t index = 0;
    while (text.size() < units) {
        text += Words[index++ % WordCount];
        text += index % 12 == 0 ? u"\r\n" : u" ";
    }
    text.resize(units);
    return text;
}

inline double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Ends the benchmark, saying why, once its window has had no paint for a few seconds while it
// plays: a window that is not on the screen (a display that never shows it, a desktop that
// keeps it hidden) is never painted, and a benchmark that pauses after so many painted words
// would play its whole text, for hours.
class PaintWatch
{
public:
    explicit PaintWatch(std::chrono::seconds silence = std::chrono::seconds(5))
        : m_silence(silence)
        , m_lastPaint(Clock::now().time_since_epoch().count())
        , m_watcher([this] { watch(); })
    {
    }
    ~PaintWatch()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_over = true;
        }
        m_ended.notify_all();
        m_watcher.join();
    }
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;

    // The window was painted.
    void painted() { m_lastPaint.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed); }

private:
    // Wakes once a silence's length after the last paint it knows of, so that it adds nothing
    // worth counting to what the benchmark measures.
    void watch()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const Clock::time_point last{Clock::duration(m_lastPaint.load(std::memory_order_relaxed))};
            if (m_ended.wait_until(lock, last + m_silence, [this] { return m_over; }))
                return;
            if (Clock::now() - Clock::time_point(Clock::duration(m_lastPaint.load(std::memory_order_relaxed)))
                >= m_silence) {
                std::fprintf(stderr,
                             "the window had no paint for %lld s: it is not on the screen; the benchmark ends\n",
                             static_cast<long long>(m_silence.count()));
                std::fflush(stdout);
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::chrono::seconds m_silence;
    std::atomic<Clock::rep> m_lastPaint;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_over = false;
    std::thread m_watcher;
};

// The pace of a playback from the moments its words were painted.
struct Pace
{
    std::size_t words = 0;
    double effectivePerMinute = 0; // intervals x 60000 / time from the first paint to the last
    double firstGap = 0;           // from the first word's paint to the second's, in ms
    double p50 = 0;                // percentiles of the time between two paints, in ms
    double p99 = 0;
};

// False when fewer than two words were painted. With PACING_TRACE set it prints every gap
// longer than `delay` and a millisecond.
inline bool paceOf(const std::vector<Clock::time_point> &paints, int delay, Pace &pace)
{
    std::vector<double> gaps;
    for (std::size_t i = 1; i < paints.size(); ++i)
        gaps.push_back(milliseconds(paints[i] - paints[i - 1]));
    if (gaps.empty())
        return false;
    if (std::getenv("PACING_TRACE") != nullptr)
        for (std::size_t i = 0; i < gaps.size(); ++i)
            if (gaps[i] > delay + 1)
                std::printf("  late gap %zu: %.2f ms\n", i, gaps[i]);
    pace.words = paints.size();
    pace.firstGap = gaps.front();
    std::sort(gaps.begin(), gaps.end());
    pace.effectivePerMinute = static_cast<double>(gaps.size()) * 60000.0 / milliseconds(paints.back() - paints.front());
    auto percentile = [&](double p) {
        return gaps[std::min(gaps.size() - 1, static_cast<std::size_t>(p * static_cast<double>(gaps.size())))];
    };
    pace.p50 = percentile(0.50);
    pace.p99 = percentile(0.99);
    return true;
}

// Whether a watcher of the screen runs the benchmark (PACING_SCREEN set).
inline bool screenWatched()
{
    return std::getenv("PACING_SCREEN") != nullptr;
}

// Where the watcher is to look.
inline void tellScreenWatcher(long left, long top, long width, long height)
{
    std::printf("screen: word display at %ld %ld %ld %ld\n", left, top, width, height);
    std::fflush(stdout);
}

// Before a speed, and after it (`speed` 0), until the watcher has looked.
inline void waitForScreenWatcher(int speed)
{
    if (speed > 0)
        std::printf("screen: ready for %d wpm\n", speed);
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        std::exit(1);
}

// One run's figures on a line of their own, `look` naming what drew the words; then, where
// a watcher of the screen runs the benchmark, until it has looked.
inline void reportPace(const char *look, int speed, int delay, const Pace &pace)
{
    std::printf(
        "%-10s %5d wpm  words %5zu  effective/set %.5f  delay %3d ms  first gap %6.2f ms  p50 %7.2f ms  p99 %7.2f ms\n",
        look, speed, pace.words, pace.effectivePerMinute / speed, delay, pace.firstGap, pace.p50, pace.p99);
    std::fflush(stdout);
    if (screenWatched())
        waitForScreenWatcher(0);
}

} // namespace Bench
