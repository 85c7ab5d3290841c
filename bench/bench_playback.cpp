// Per-word cost of the reading loop on texts of growing size, with a host whose wait
// returns at once. A step must cost the same on a book as on a sentence.
#include "BenchSupport.h"
#include "Playback.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::u16string prose(std::size_t units)
{
    std::mt19937 random(42);
    std::u16string text;
    text.reserve(units + 16);
    std::size_t lineLength = 0;
    while (text.size() < units) {
        const std::u16string word = Bench::Words[random() % Bench::WordCount];
        text += word;
        lineLength += word.size() + 1;
        if (lineLength > 70) {
            text += u"\r\n";
            lineLength = 0;
        } else {
            text += u' ';
        }
    }
    text.resize(units);
    return text;
}

class FastHost : public PlaybackHost
{
public:
    explicit FastHost(std::u16string text)
        : m_text(std::move(text))
    {
    }

    std::u16string_view text() override { return m_text; }
    int position() override { return m_position; }
    void setPosition(int position) override { m_position = std::clamp(position, 1, static_cast<int>(m_text.size())); }
    void showWord(std::u16string_view word) override
    {
        ++words;
        lastLength = word.size();
    }
    void wait(int) override {}
    void pumpEvents() override {}

    long long words = 0;
    std::size_t lastLength = 0;

private:
    std::u16string m_text;
    int m_position = 1;
};

// Nanoseconds per shown word, playing the text from the start until at least minWords
// words were shown.
double nanosecondsPerWord(FastHost &host, long long minWords)
{
    PlaybackState state;
    Playback playback(state, host);
    host.words = 0;
    const auto start = std::chrono::steady_clock::now();
    while (host.words < minWords) {
        host.setPosition(1);
        playback.akPlayExecute();
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(host.words);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    const long long minWords = 1'000'000;
    const int rounds = 7;
    struct Size
    {
        const char *name;
        std::size_t units;
    } const sizes[] = {{"1 KB", 1024}, {"1 MB", 1024 * 1024}, {"16 MB", 16 * 1024 * 1024}};

    // The sizes take turns, round after round, so that a noisy moment of the machine does
    // not fall on one size alone; each size's figure is its median.
    std::vector<FastHost> hosts;
    for (const Size &size : sizes)
        hosts.emplace_back(prose(size.units));
    std::vector<std::vector<double>> costs(std::size(sizes));
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < hosts.size(); ++i)
            costs[i].push_back(nanosecondsPerWord(hosts[i], minWords));

    std::printf("%-8s %14s   (median of %d rounds)\n", "text", "ns per word", rounds);
    for (std::size_t i = 0; i < hosts.size(); ++i)
        std::printf("%-8s %14.1f\n", sizes[i].name, median(costs[i]));
    const double ratio = median(costs.back()) / median(costs.front());
    std::printf("ratio 16 MB / 1 KB: %.3f (must stay under 1.5)\n", ratio);
    return ratio < 1.5 ? 0 : 1;
}
